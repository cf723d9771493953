cp "$FIXTURES/dictiona.txt" .
printf 'The dog and the cat.\r\n' | sed 's/and //' > input.txt
