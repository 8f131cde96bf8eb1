# The structured books beside the same text as a text file; the books are
# made by the tests' fixtures, so the tests must be built too.
if(TARGET chtets_book_fixtures)
  chtets_add_bench(books_bench books_bench.cpp
    LIBS chtets_bench_support chtets_books chtets_book_fixtures)
  chtets_add_bench(book_memory book_memory.cpp LIBS chtets_books chtets_book_fixtures)
endif()
