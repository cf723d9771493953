cp "$FIXTURES/dictiona.txt" .
printf 'The cat\n' > in.txt
