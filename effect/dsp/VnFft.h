// A small radix-2 real FFT with twiddle tables cached per size and shared by their users.
//
// Threads: FftTwiddles and FftReleaseTwiddles may be called from any thread; looking a table up
// takes no lock, creating one allocates and takes a lock, so owners that run on the audio thread
// fetch their table when they are built and pass it to RealFftWithTable.
#pragma once

// The table for n (a power of two, at least 4): n complex values (cos(2 pi i / n),
// -sin(2 pi i / n)) as single-precision pairs, created on first use and shared by every caller.
// Each call holds the table until FftReleaseTwiddles gives that hold back. Null when n is not a
// power of two of at least 4, or when the table cannot be allocated.
const float* FftTwiddles(int n);

// Gives back one hold of a table from FftTwiddles (null: nothing). The table stays cached.
void FftReleaseTwiddles(const float* table);

// Frees every cached table that nobody holds: a module's unload hook calls it, so a host that
// unloads the module gets the memory back. No other thread may be inside FftTwiddles meanwhile.
void FftFreeUnusedTwiddles();

// In-place forward DFT X[k] = sum x[j] e^(-2 pi i k j / n) of n real samples held in the first n
// floats of data (2n floats), written as n (re, im) pairs, the upper half the conjugate mirror
// of the lower. n < 4 (or not a power of two) leaves the data alone. Returns false, data
// untouched, only when the twiddle table cannot be had.
bool RealFft(float* data, int n);

// The same with a table from FftTwiddles(n); allocates nothing and takes no lock.
void RealFftWithTable(float* data, int n, const float* twiddles);
