"""Summary and verdict of a soak run's stats lines (threadline --stats-every ... --stats-file FILE).

Flat means: from the first replay on, the state a fixed time after each level load (the "settled"
lines) holds no more tween-pool slots, sequences or delayed calls than after the first replay, at
most OBJECT_SLACK more objects (the autoplayer's first seconds of a level differ by a coin in
flight or so), and the process's resident memory grew by less than RSS_SLACK; and, where the last
level was left standing (its object count holding still, as in the scripted soak), over its
steady play the tween pool did not grow and memory did not keep climbing. A level the autoplayer plays grows
its shop, and memory with it, so such a level is judged by the replay comparison alone.
Exit status 0 when flat, 1 when not, 2 when the file says too little to tell.
"""
import json
import sys

OBJECT_SLACK = 0.01     # a share of the first replay's objects
RSS_SLACK = 0.10        # a share of the first replay's resident memory
RSS_SLACK_KB = 8 * 1024  # plus this much for the allocator's own rounding
STEADY_AFTER = 120.0    # seconds after the last load before its play counts as steady
STANDING_SLACK = 0.05   # a level whose object count moves less than this share stands still


def main(path):
    with open(path) as f:
        lines = [json.loads(l) for l in f if l.strip()]
    ticks = [l for l in lines if l["event"] == "tick"]
    settled = [l for l in lines if l["event"] == "settled"]
    if not ticks:
        print("soak: no stats lines in", path)
        return 2

    print(f"{'time':>8} {'load':>4} {'objects':>8} {'tweens':>11} {'seqs':>5} {'calls':>6} {'rss MB':>8}")
    for t in ticks:
        h, m = divmod(int(t["time"]) // 60, 60)
        print(f"{h:>4}:{m:02d}h {t['level_loads']:>4} {t['objects']:>8} "
              f"{t['tweens']:>5}/{t['tween_capacity']:<5} {t['sequences']:>5} {t['delayed_calls']:>6} "
              f"{t['rss_kb'] / 1024:>8.1f}")
    print(f"{len(settled) - 1} replay(s) in {ticks[-1]['time'] / 3600:.2f} h of play")
    print("each level: load hours_played most_objects most_rss_MB")
    for load in sorted({t["level_loads"] for t in ticks}):
        mine = [t for t in ticks if t["level_loads"] == load]
        print(f"  {load:>3} {mine[-1]['since_load'] / 3600:>5.2f} {max(t['objects'] for t in mine):>7} "
              f"{max(t['rss_kb'] for t in mine) / 1024:>7.1f}")

    failures = []
    replays = settled[1:]
    if replays:
        print("after each load (12 s in): load objects tweens/capacity sequences calls rss_MB")
        for s in settled:
            print(f"  {s['level_loads']:>3} {s['objects']:>7} {s['tweens']:>5}/{s['tween_capacity']:<5}"
                  f" {s['sequences']:>4} {s['delayed_calls']:>5} {s['rss_kb'] / 1024:>7.1f}")
        first = replays[0]
        for s in replays[1:]:
            n = s["level_loads"]
            for key in ("objects", "tween_capacity", "sequences", "delayed_calls"):
                allowed = int(first[key] * OBJECT_SLACK) if key == "objects" else 0
                if s[key] > first[key] + allowed:
                    failures.append(f"load {n}: {key} {s[key]} after the first replay's {first[key]}")
            if s["rss_kb"] > first["rss_kb"] * (1 + RSS_SLACK) + RSS_SLACK_KB:
                failures.append(f"load {n}: resident memory {s['rss_kb']} KiB, {first['rss_kb']} after the first replay")

    last_load = ticks[-1]["level_loads"]
    steady = [t for t in ticks if t["level_loads"] == last_load and t["since_load"] >= STEADY_AFTER]
    standing = False
    if len(steady) >= 3:
        objects = [t["objects"] for t in steady]
        standing = max(objects) <= min(objects) * (1 + STANDING_SLACK)
        half = len(steady) // 2
        early_rss = max(t["rss_kb"] for t in steady[:half])
        late_rss = max(t["rss_kb"] for t in steady[half:])
        print(f"{'steady' if standing else 'played'} last level: {len(steady)} ticks, objects "
              f"{min(objects)}..{max(objects)}, tween capacity {steady[-1]['tween_capacity']}, resident memory "
              f"{early_rss / 1024:.1f} MB in the first half, {late_rss / 1024:.1f} MB in the second")
        if standing and steady[-1]["tween_capacity"] > steady[0]["tween_capacity"]:
            failures.append("the tween pool grew during steady play")
        if standing and late_rss > early_rss * (1 + RSS_SLACK) + RSS_SLACK_KB:
            failures.append("resident memory kept growing during steady play")
    if not standing and len(replays) < 2:
        print("soak: too short to tell (fewer than two replays and no level left standing)")
        return 2

    for f in failures:
        print("NOT FLAT:", f)
    print("verdict:", "flat" if not failures else "growing")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
