# A dictionary that declares utf-8 and phrases: the text is read as UTF-8,
# where phrases are not matched, so "pomme de terre" goes word by word, and
# "fil", which only begins a phrase, is a word no row offers.
{
  printf ';lexivert: utf-8 phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato' 'van de aarde' 'de terre' 'earthen' \
    'appel' 'pomme' 'apple' 'van' 'de' 'of' 'aarde' 'terre' 'earth' 'draad' 'fil de fer' 'wire'
  # Columns of characters: two bytes of \xc3\xa9 take one place.
  printf 'school          \xc3\xa9cole           school\r\n'
} > dictiona.txt
printf 'Pomme de terre, \xc3\x89cole de terre, fil.\r\n' > input.txt
