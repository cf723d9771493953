cp "$FIXTURES/dictiona.txt" .; printf 'Le chien ne pas, le monde.\r\n' > input.txt
