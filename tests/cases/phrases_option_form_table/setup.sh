# The table of cases in the option form, whose text is UTF-8 by default,
# with a phrases dictionary of byte columns (its accented terms fit 16
# bytes) and LF text: a phrase whole and with a capital, one that begins a
# longer one, cut by a line end, with two blanks, overlapping, at the end of
# the input; "ne pas"; accented ones; a no-break space where the term has a
# blank; an elided first word whose rest begins a phrase; the unknown words.
{
  printf ';lexivert: phrases\r\n'
  printf '%-16s%-16s%s\r\n' 'aardappel' 'pomme de terre' 'potato' 'van de aarde' 'de terre' 'earthen' \
    'terracotta' 'de terre cuite' 'terracotta' 'brandewijn' 'eau de vie' 'brandy' 'de' "l'" 'the'
  printf 'room            cr\xc3\xa8me br\xc3\xbbl\xc3\xa9e custard\r\n'
  printf 'burgerlijke st. \xc3\xa9tat civil     civil status\r\n'
  cat "$FIXTURES/dictiona.txt"
} > dictiona.txt
{
  printf 'Pomme de terre, pomme  de terre; la pomme de\nterre et la pomme de terre cuite.\n'
  printf 'Je ne pas, ne  pas. Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9e, \xc3\x89tat civil.\n'
  printf 'L\xe2\x80\x99eau de vie, pomme\xc2\xa0de terre, de terre cuite de terre'
} > input.txt
