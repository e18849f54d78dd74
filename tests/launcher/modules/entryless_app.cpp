// A window module that loads but offers no `app_main`.

extern "C" __attribute__((visibility("default"))) int fxdesk_test_not_the_entry() {
  return 0;
}
