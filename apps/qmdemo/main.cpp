// qmdemo: the kernel's demonstration driver.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argv;
  std::printf("qmdemo: %d argument(s)\n", argc - 1);
  return 0;
}
