// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// A stand-in for <sys/pidfd.h> as Debian 12's C library shipped it up to 2.36-9+deb12u14,
// written for this check. Those headers declare the functions without __BEGIN_DECLS and
// __END_DECLS, so C++ code that includes them and calls pidfd_open asks the linker for the
// mangled name pidfd_open(int, unsigned int), which no library exports. Placed first on the
// include path of the process tests, it makes the launcher build as it would on such a
// machine, whatever header this one has.
#ifndef _PIDFD_H
#define _PIDFD_H 1
#define TARVESCO_STAND_IN_PIDFD_H 1

#include <bits/types/siginfo_t.h>
#include <fcntl.h>

#define PIDFD_NONBLOCK O_NONBLOCK

// Deliberately without C linkage: that is the fault.
extern int pidfd_open(__pid_t __pid, unsigned int __flags) __THROW;
extern int pidfd_getfd(int __pidfd, int __targetfd, unsigned int __flags) __THROW;
extern int pidfd_send_signal(int __pidfd, int __sig, siginfo_t* __info,
                             unsigned int __flags) __THROW;

#endif
