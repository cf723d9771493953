cp "$FIXTURES/dictiona.txt" .; printf 'Hello world\r\n' > input.txt; printf 'old and longer contents\r\n' > output.txt
