// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The installed program, run as the built one is (program_test.cpp): the
// install and archive tests name it in PERSON_INSTALLED_PROGRAM.
#include "process.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(InstalledProgram, WritesExactlyTevAndExitsZero)
{
    const char *program = std::getenv("PERSON_INSTALLED_PROGRAM");
    ASSERT_NE(program, nullptr) << "PERSON_INSTALLED_PROGRAM names no program to run";
    const Outcome r = run(program);
    EXPECT_EQ(r.out, "Tev");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}
