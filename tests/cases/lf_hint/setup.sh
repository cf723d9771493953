cp "$FIXTURES/dictiona.txt" .
printf "the house\nthe dog\n" > input.txt
