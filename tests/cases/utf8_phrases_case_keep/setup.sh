# Phrases of UTF-8 text in capitals, kept: the phrase is one word, so a run
# of capitals raises its whole term, one with a capital first its first.
{
  printf ';lexivert: utf-8 phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato'
  printf 'burgerlijke st. \xc3\xa9tat civil      civil status\r\n'
  printf 'room            cr\xc3\xa8me br\xc3\xbbl\xc3\xa9e    cr\xc3\xa8me\r\n'
} > dictiona.txt
printf 'POMME DE TERRE, Pomme de terre, pomme DE TERRE, \xc3\x89TAT CIVIL, \xc3\x89tat civil, CR\xc3\x88ME BR\xc3\x9bL\xc3\x89E\r\n' > input.txt
