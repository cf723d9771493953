cp "$FIXTURES/dictiona.txt" .; printf 'The big dog.\r\n' > iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
