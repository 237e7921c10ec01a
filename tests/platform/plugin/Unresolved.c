/* Refers to a function no library defines: loading with RTLD_NOW must fail. */
extern int kalmio_nowhere_defined(void);
int kalmio_test_calls_nowhere(void) { return kalmio_nowhere_defined(); }
