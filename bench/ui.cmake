# The reader's start: from a new main window to its first page shown.
chtets_add_bench(ui_bench ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp
  LIBS chtets_bench_support chtets_ui Qt6::Widgets)
