{ printf ";lexivert: utf-8 unheard\r\n"; cat "$FIXTURES/utf8/dict_utf8.txt"; printf "x               a\xc2\xa0b             \xc3\x89t\xc3\xa9\r\n"; } > dictiona.txt
