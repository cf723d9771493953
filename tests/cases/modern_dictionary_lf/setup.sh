tr -d '\r' < "$FIXTURES/dictiona.txt" > dictiona.txt
