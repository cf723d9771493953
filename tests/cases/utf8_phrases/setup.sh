# A dictionary that declares utf-8 and phrases, its columns counted in
# characters: the table of cases in UTF-8 text. A phrase whole and with a
# capital, one that begins a longer one, cut by a line end, with two blanks,
# overlapping, at the end of the input; "ne pas" from the test dictionary;
# accented ones, one whose key is longer than 16 bytes, and one with a
# no-break space in the text where the term has a blank; an elided first
# word, whose rest begins a phrase. Unknown words are words, never phrases.
{
  printf ';lexivert: utf-8 phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato' 'van de aarde' 'de terre' 'earthen' \
    'terracotta' 'de terre cuite' 'terracotta' 'brandewijn' 'eau de vie' 'brandy' 'de' "l'" 'the'
  printf 'room            cr\xc3\xa8me br\xc3\xbbl\xc3\xa9e    custard\r\n'
  printf 'burgerlijke st. \xc3\xa9tat civil      civil status\r\n'
  printf 'schuimpjes      \xc5\x93ufs \xc3\xa0 la neige floating island\r\n'
  cat "$FIXTURES/dictiona.txt"
} > dictiona.txt
{
  printf 'Pomme de terre, pomme  de terre; la pomme de\r\nterre et la pomme de terre cuite.\r\n'
  printf 'Je ne pas, ne  pas. Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9e, \xc3\x89tat civil, \xc5\x92ufs \xc3\xa0 la neige.\r\n'
  printf 'L\xe2\x80\x99eau de vie, pomme\xc2\xa0de terre, cr\xc3\xa8me\r\nde terre cuite de terre'
} > input.txt
