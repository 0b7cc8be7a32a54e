"""CIC section lengths against exact integer arithmetic (math.comb, Python integers)."""
import itertools

import pytest

from cic_model import lengths, probe, settings_words


def probed_lengths(*args, **kw):
    lines = probe(["lengths", *settings_words(*args, **kw)])
    assert not lines[0].startswith("error"), lines
    W, F = [int(v) for v in lines[0].split()], [int(v) for v in lines[1].split()]
    wout, fout = (int(v) for v in lines[2].split())
    return W, F, wout, fout


@pytest.mark.parametrize("case, expected", [
    # Decimator, R*M = 8: every section and the output 16 + 12 bits.
    ((1, 8, 1, 4, 1, 16, 15), ([28] * 8, [15] * 8, 28, 15)),
    # R*M = 3, N = 3: growth ceil(3 log2 3) = 5.
    ((1, 3, 1, 3, 1, 16, 15), ([21] * 6, [15] * 6, 21, 15)),
    # Interpolator, M = 1: the last comb keeps 16 + N - 1 bits.
    ((3, 4, 1, 2, 1, 16, 15), ([17, 17, 17, 18], [15] * 4, 18, 15)),
])
def test_stated_examples(case, expected):
    assert probed_lengths(*case) == expected


SWEEP = [(ftype, R, M, N, mode)
         for ftype, R, M, N, mode in itertools.product((1, 3), (2, 3, 4, 5, 16, 32, 100), (1, 2),
                                                        range(1, 7), (1, 2, 3))]


@pytest.mark.parametrize("ftype, R, M, N, mode", SWEEP)
def test_lengths_equal_exact_integers(ftype, R, M, N, mode):
    # Mode 2 with outputs narrower and wider than full precision; mode 3 with a section vector.
    for wout in ((12, 20, 40) if mode == 2 else (18,)):
        secw = [30 + i for i in range(2 * N)] if mode == 3 else []
        args = (ftype, R, M, N, mode, 16, 15)
        kw = dict(secw=secw, wout=wout)
        assert probed_lengths(*args, **kw) == lengths(*args, **kw), (args, wout)


def test_pruning_on_power_of_two_ties():
    # 2 N F_j^2 is a power of two for N = 1 and R*M a power of two: a rounded log2 would lose a bit.
    for R in (2, 4, 8, 16, 32):
        args = (1, R, 1, 1, 2, 16, 15)
        for wout in range(4, 16):
            assert probed_lengths(*args, wout=wout) == lengths(*args, wout=wout)


def test_large_binomials_stay_exact():
    # Terms of N = 6, R*M = 100 exceed 32 bits; the pruned lengths must still be exact.
    for wout in (16, 24, 32):
        args = (1, 100, 1, 6, 2, 16, 15)
        assert probed_lengths(*args, wout=wout) == lengths(*args, wout=wout)


@pytest.mark.parametrize("mode, secw, secf", [
    (3, [20, 21, 22], []),          # neither 1 nor 2N word lengths
    (4, [20], [1, 2, 3]),           # neither 1 nor 2N fraction lengths
])
def test_length_count_refused(mode, secw, secf):
    lines = probe(["lengths", *settings_words(1, 4, 1, 2, mode, 16, 15, secw=secw, secf=secf, wout=20)])
    assert lines[0].startswith("error")


def test_given_lengths_and_filter_object_pass_through():
    one = probed_lengths(1, 4, 1, 2, 4, 16, 15, secw=[24], secf=[10], wout=20, fout=5)
    assert one == ([24] * 4, [10] * 4, 20, 5)
    obj = probe(["lengths", *settings_words(3, 4, 1, 2, 1, 16, 15, secw=[20, 21, 22, 23],
                                            secf=[1, 2, 3, 4], wout=30, fout=7, from_object=1)])
    assert obj[:3] == ["20 21 22 23 ", "1 2 3 4 ", "30 7"]
