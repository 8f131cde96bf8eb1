chtets_add_bench(speech_rules_bench speech_rules_bench.cpp
  LIBS chtets_bench_support chtets_core chtets_speech chtets_storage)
target_compile_definitions(speech_rules_bench PRIVATE
  CHTETS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
  CHTETS_SHIPPED_TABLE="${PROJECT_SOURCE_DIR}/data/Zamena.txt")
