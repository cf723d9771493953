cp "$FIXTURES/dictiona.txt" .; printf "the\r\nthe\rhouse\r\n" > input.txt
