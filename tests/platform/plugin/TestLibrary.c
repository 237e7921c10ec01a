/* A library for the dynamic-library tests. */
int kalmio_test_answer(void) { return 42; }
