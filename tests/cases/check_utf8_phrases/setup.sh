# A dictionary that declares utf-8 and phrases: the directive line says
# that UTF-8 text is translated word by word, and a term of words is told
# as one that never matches.
{
  printf ';lexivert: utf-8 phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato' 'appel' 'pomme' 'apple'
} > dictiona.txt
