/* SPDX-FileCopyrightText: 2026 The person authors */
/* SPDX-License-Identifier: MIT */

/* Times a program against another in alternating pairs, A B A B ..., each
 * started directly (no shell) in an empty environment with its output to
 * /dev/null, and prints three figures: the median wall time of A and of B in
 * seconds, and the median of the pairs' ratios A/B. Pairing keeps the ratio
 * steady when the machine's speed drifts during the run.
 *   pairs RUNS A B */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>

static double run(const char *path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char *argv[] = {(char *)path, NULL};
    char *envp[] = {NULL};
    struct timespec start, end;
    pid_t pid;
    int status;
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (posix_spawn(&pid, path, &actions, NULL, argv, envp) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "pairs: %s did not run and exit 0\n", path);
        exit(1);
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&actions);
    return (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
}

static int ascending(const void *x, const void *y)
{
    const double a = *(const double *)x, b = *(const double *)y;
    return (a > b) - (a < b);
}

static double median(double *v, int n)
{
    qsort(v, (size_t)n, sizeof *v, ascending);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char **argv)
{
    const int runs = argc == 4 ? atoi(argv[1]) : 0;
    if (runs < 1) {
        fprintf(stderr, "usage: pairs RUNS A B\n");
        return 2;
    }
    double *a = malloc(sizeof *a * (size_t)runs), *b = malloc(sizeof *b * (size_t)runs),
           *ratio = malloc(sizeof *ratio * (size_t)runs);
    if (a == NULL || b == NULL || ratio == NULL) {
        return 1;
    }
    for (int i = 0; i < runs / 10 + 1; ++i) { /* warm-up: caches, page cache */
        run(argv[2]);
        run(argv[3]);
    }
    for (int i = 0; i < runs; ++i) {
        a[i] = run(argv[2]);
        b[i] = run(argv[3]);
        ratio[i] = a[i] / b[i];
    }
    printf("%.6f %.6f %.4f\n", median(a, runs), median(b, runs), median(ratio, runs));
    return 0;
}
