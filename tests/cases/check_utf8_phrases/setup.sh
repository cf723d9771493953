# A dictionary that declares utf-8 and phrases: the directive line draws no
# warning, a term of words can match, and the mistakes the whole Dutch column
# invites are told with the columns counted in characters; a phrase may hold
# a no-break space between its words.
{
  printf ';lexivert: utf-8 phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato' 'appel' 'pomme' 'apple' \
    'in  orde' 'en ordre' 'in order' 'x' 'pomme de terre' 'at 2 p.m.'
  printf 'niet            Ne p\xc3\xa0s          not\r\n'
  printf 'room            cr\xc3\xa8me\xc2\xa0br\xc3\xbbl\xc3\xa9e    custard\r\n'
  printf 'onafhankelijkh\xc3\xa9id               independence\r\n'
} > dictiona.txt
