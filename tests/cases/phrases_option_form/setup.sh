# A phrase dictionary in the option form, whose text is UTF-8 by default:
# "pomme de terre" is one phrase there too.
{
  printf ';lexivert: phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato' 'appel' 'pomme' 'apple' \
    'van' 'de' 'of' 'aarde' 'terre' 'earth'
} > dictiona.txt
printf 'Pomme de terre.\n' > input.txt
