cp "$FIXTURES/dictiona.txt" .; printf 'Hello world\r\n' > input.txt; chmod 444 input.txt
