#!/usr/bin/env python3
"""Times the lookup of two or more builds in the same time window, turn about, and prints for each
benchmark and build the median of the runs' CPU medians and of their CPU 99th percentiles
(bench_lookup's cpu_median_us and cpu_p99_us), with every run's p99. On a machine shared with
builds, figures of one build taken an hour apart from another's compare the load, not the code.

    bench/compare-builds.py OLD/bench_lookup,NEW/bench_lookup ROUNDS FILTER [REPETITIONS]
    e.g. bench/compare-builds.py old/bench/bench_lookup,build/bench/bench_lookup 2 'answer/1000000/' 5
"""
import collections
import json
import statistics
import subprocess
import sys


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    binaries = sys.argv[1].split(',')
    rounds, pattern = int(sys.argv[2]), sys.argv[3]
    repetitions = sys.argv[4] if len(sys.argv) > 4 else '5'
    runs = collections.defaultdict(lambda: collections.defaultdict(lambda: ([], [])))
    for _ in range(rounds):
        for binary in binaries:
            out = subprocess.run(['nice', binary, '--benchmark_filter=' + pattern,
                                  '--benchmark_repetitions=' + repetitions,
                                  '--benchmark_format=json'],
                                 capture_output=True, text=True, check=True).stdout
            for bm in json.loads(out)['benchmarks']:
                if bm.get('run_type') != 'iteration':
                    continue
                name = bm['run_name'].split('/min_time')[0]
                runs[name][binary][0].append(bm['cpu_median_us'])
                runs[name][binary][1].append(bm['cpu_p99_us'])
    print('| benchmark | build | CPU median µs | CPU p99 µs | p99 of each run |')
    print('|---|---|---:|---:|---|')
    for name, by_binary in runs.items():
        for binary in binaries:
            medians, p99s = by_binary[binary]
            print(f'| {name} | {binary} | {statistics.median(medians):.0f} | '
                  f'{statistics.median(p99s):.0f} | {" ".join(f"{x:.0f}" for x in sorted(p99s))} |')


if __name__ == '__main__':
    main()
