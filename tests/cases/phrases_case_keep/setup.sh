# The test dictionary with the phrases directive first and a few phrases of
# its own; the phrases in capitals, kept.
{
  printf ';lexivert: phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato' 'van de aarde' 'de terre' 'earthen' \
    'terracotta' 'de terre cuite' 'terracotta' 'regenboog' 'arc-en-ciel' 'rainbow' 'om te' 'afin de' 'in order to'
  cat "$FIXTURES/dictiona.txt"
} > dictiona.txt
printf 'POMME DE TERRE, Pomme de terre, pomme DE TERRE, POMME de terre, DE TERRE CUITE\r\n' > input.txt
