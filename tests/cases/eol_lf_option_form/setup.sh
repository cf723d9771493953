cp "$FIXTURES/dictiona.txt" .
printf 'Le chat\nle chien\n' > in.txt
