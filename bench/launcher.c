/* Starts one program and reports what its run cost, for the start-up and memory benchmarks.
 * Built statically so that the launcher itself maps no shared libraries and adds next to
 * nothing between its clock and the child's exec, whatever starts it.
 *
 *   launcher -- PROGRAM [ARGS...]
 *
 * Prints one line to standard output once the child has ended:
 *   launch: start_ns=T0 end_ns=T1 maxrss_kb=K status=S
 * T0 is CLOCK_MONOTONIC just before fork, T1 just after wait4 returned (the clock the app's and
 * the floors' "startup:" stamps are on); K is the child's peak resident set (ru_maxrss); S its
 * exit code, or 128 + the signal that ended it, or 127 when it could not be executed. The
 * launcher exits with 0 when it could run the child, 2 on a bad command line or failed fork. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int main(int argc, char** argv) {
  if (argc < 3 || strcmp(argv[1], "--") != 0) {
    fprintf(stderr, "usage: %s -- PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  char** child_argv = argv + 2;
  fflush(stdout);
  const long long start = now_ns();
  const pid_t pid = fork();
  if (pid < 0) {
    fprintf(stderr, "launcher: fork: %s\n", strerror(errno));
    return 2;
  }
  if (pid == 0) {
    execvp(child_argv[0], child_argv);
    fprintf(stderr, "launcher: %s: %s\n", child_argv[0], strerror(errno));
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  pid_t got;
  do {
    got = wait4(pid, &status, 0, &usage);
  } while (got < 0 && errno == EINTR);
  const long long end = now_ns();
  if (got < 0) {
    fprintf(stderr, "launcher: wait4: %s\n", strerror(errno));
    return 2;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  printf("launch: start_ns=%lld end_ns=%lld maxrss_kb=%ld status=%d\n", start, end, usage.ru_maxrss, code);
  return 0;
}
