# A phrase dictionary in the option form with --text=bytes: the phrase is
# matched, as in the positional form.
{
  printf ';lexivert: phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato' 'appel' 'pomme' 'apple' \
    'van' 'de' 'of' 'aarde' 'terre' 'earth'
} > dictiona.txt
printf 'Pomme de terre.\n' > input.txt
