mkdir dictiona.txt; printf 'x' > input.txt
