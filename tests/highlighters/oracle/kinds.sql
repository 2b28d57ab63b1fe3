-- One line for each kind of difference from Pygments' SQL lexer that the oracle test knows.
/* a /* nested */ comment */ select 1;
select 'a string
across lines';
