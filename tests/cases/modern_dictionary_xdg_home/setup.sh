mkdir -p home/lexivert && cp "$FIXTURES/dictiona.txt" home/lexivert/
