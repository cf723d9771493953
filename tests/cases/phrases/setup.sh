# The test dictionary with the phrases directive first and a few phrases of
# its own, two of them the starts of others; a text with phrases whole, cut
# by a line end, with a blank too many, and overlapping.
{
  printf ';lexivert: phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato' 'van de aarde' 'de terre' 'earthen' \
    'terracotta' 'de terre cuite' 'terracotta' 'regenboog' 'arc-en-ciel' 'rainbow' 'om te' 'afin de' 'in order to'
  cat "$FIXTURES/dictiona.txt"
} > dictiona.txt
printf 'Pomme de terre, pomme  de terre; la pomme de\r\nterre et la pomme de terre cuite.\r\nJe ne pas, ne  pas.\r\nArc-en-ciel de terre cuite de terre\r\n' > input.txt
