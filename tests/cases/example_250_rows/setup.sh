cp "$FIXTURES/dict250.txt" dictiona.txt; cp "$FIXTURES/input1234.txt" input.txt
