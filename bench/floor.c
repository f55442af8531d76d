/* SPDX-FileCopyrightText: 2026 The person authors */
/* SPDX-License-Identifier: MIT */

/* The floor for start-up cost: a static C program that writes the same three
   bytes with one system call and nothing else. */
#include <unistd.h>

int main(void)
{
    return write(1, "Tev", 3) == 3 ? 0 : 1;
}
