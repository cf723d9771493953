# A dictionary of phrases with the mistakes the whole Dutch column invites.
{
  printf ';lexivert: phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato' 'in  orde' 'en ordre' 'in order' \
    'niet' 'Ne pas' 'not' 'x' 'pomme de terre' 'at 2 p.m.'
  printf 'onafhankelijkheid               independence\r\n'
} > dictiona.txt
