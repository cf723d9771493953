mkdir dictiona.txt
