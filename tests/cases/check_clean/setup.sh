grep -av "ne pas" "$FIXTURES/dictiona.txt" > dictiona.txt
