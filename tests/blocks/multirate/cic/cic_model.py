"""Exact integer models of the CIC filter for the oracle tests, and the probe runner."""
import math
import os
import subprocess

PROBE = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "probes", "cic_probe")


def probe(words):
    text = " ".join(str(w) for w in words)
    out = subprocess.run([PROBE], input=text, capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def settings_words(ftype, R, M, N, mode, win, fin, secw=(), secf=(), wout=0, fout=0, from_object=0):
    return [ftype, R, M, N, mode, from_object, win, fin, len(secw), *secw, len(secf), *secf, wout, fout]


def ceil_log2_ratio(num, den):
    """Smallest g >= 0 with den * 2**g >= num."""
    g = 0
    while den << g < num:
        g += 1
    return g


def variance_gain(N, R, M, j):
    Q = R * M
    if j < N:
        total = 0
        for k in range(j + N * (Q - 1) + 1):
            h = sum((-1) ** l * math.comb(N, l) * math.comb(N - j - 1 + k - Q * l, k - Q * l)
                    for l in range(k // Q + 1))
            total += h * h
        return total
    m = 2 * N - j
    return sum(math.comb(m, k) ** 2 for k in range(m + 1))


def lengths(ftype, R, M, N, mode, win, fin, secw=(), secf=(), wout=0, fout=0):
    """(W, F, Wout, Fout) with Python integers only."""
    n2 = 2 * N
    per = lambda v: list(v) * n2 if len(v) == 1 else list(v)
    W, F = [0] * n2, [0] * n2
    if mode == 4:
        return per(secw), per(secf), wout, fout
    if mode == 3:
        W = per(secw)
    Q = R * M
    if ftype in (1, 2):
        B = win + ceil_log2_ratio(Q ** N, 1)
        if mode == 1:
            return [B] * n2, [fin] * n2, B, fin
        if mode == 2:
            D = B - wout
            for j in range(n2):
                X = 2 * N * variance_gain(N, R, M, j)
                b = D  # largest b with X * 4**b <= 4**D, at least 0
                while b > 0 and X * 4 ** b > 4 ** D:
                    b -= 1
                b = max(b, 0)
                W[j], F[j] = B - b, fin - b
            return W, F, wout, fin - D
        return W, [w - B + fin for w in W], wout, wout - B + fin
    Bs = [win + i + 1 if i < N else win + ceil_log2_ratio(Q ** (i - N + 1) * 2 ** (n2 - i - 1), R)
          for i in range(n2)]
    if M == 1:
        Bs[N - 1] = win + N - 1
    if mode == 1:
        return Bs, [fin] * n2, Bs[-1], fin
    if mode == 2:
        return Bs, [fin] * n2, wout, wout - Bs[-1] + fin
    return W, [w - b + fin for w, b in zip(W, Bs)], wout, wout - Bs[-1] + fin


def cic_taps(R, M, N):
    h = [1]
    for _ in range(N):
        box = [1] * (R * M)
        h = [sum(h[i] * box[k - i] for i in range(len(h)) if 0 <= k - i < len(box))
             for k in range(len(h) + len(box) - 1)]
    return h


def exact_filter(x, taps):
    return [sum(taps[i] * x[k - i] for i in range(len(taps)) if 0 <= k - i < len(x)) for k in range(len(x))]


def exact_decimator(x, R, M, N):
    full = exact_filter(x, cic_taps(R, M, N))
    return [full[n * R - N] if n * R - N >= 0 else 0 for n in range(len(x) // R)]


def exact_interpolator(x, R, M, N):
    up = [0] * (len(x) * R)
    up[::R] = x
    full = exact_filter(up, cic_taps(R, M, N))
    return [full[t - N] if t >= N else 0 for t in range(len(up))]


def wrap(v, w):
    v &= (1 << w) - 1
    return v - (1 << w) if v >> (w - 1) else v


def convert(v, f_from, w, f):
    s = f - f_from
    v = v << s if s >= 0 else v >> -s  # Python's >> is a floor
    return wrap(v, w)


def stepwise_model(x, decimator, R, M, N, win, fin, W, F, wout, fout):
    """The integrator and comb steps with each section's own type, one channel, frame form."""
    n2 = 2 * N
    io, co = (0, N) if decimator else (N, 0)
    ia = [(W[io + k], F[io + k]) for k in range(N)]
    ca = [(W[co + k], F[co + k]) for k in range(N)]
    st = [0] * N
    dl = [[0] * M for _ in range(N)]
    slot = [0]
    temps = [0] * N

    def integrate(v, vf, add):
        temps[0] = st[0]
        if add:
            st[0] = wrap(st[0] + convert(v, vf, 200, ia[0][1]), ia[0][0])
        for k in range(1, N):
            temps[k] = st[k]
            st[k] = wrap(st[k] + convert(temps[k - 1], ia[k - 1][1], 200, ia[k][1]), ia[k][0])

    def combs(v, vf):
        s = slot[0]
        out = convert(v, vf, *ca[0])
        for k in range(N):
            if k:
                out = convert(out, ca[k - 1][1], *ca[k])
            delayed, dl[k][s] = dl[k][s], out
            out = wrap(out - delayed, ca[k][0])
        slot[0] = (s + 1) % M
        return out

    y = []
    if decimator:
        for t, v in enumerate(x):
            integrate(v, fin, True)
            if t % R == 0:
                y.append(convert(combs(temps[N - 1], ia[N - 1][1]), ca[N - 1][1], wout, fout))
    else:
        for v in x:
            c = combs(v, fin)
            for r in range(R):
                integrate(c, ca[N - 1][1], r == 0)
                y.append(convert(temps[N - 1], ia[N - 1][1], wout, fout))
    return y
