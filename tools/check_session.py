#!/usr/bin/env python3
"""Checks that a headless --autoplay session's save file agrees with its
--report, for a session played from a fresh save (no login bonus, no video
gems, no shares). Usage: check_session.py DATA_DIR REPORT.json

On desktop it also checks our own game service's two files: the
achievements file holds every achievement whose goal the save and the runs
reached and no other (and the report's unlocks are the file's), and the
boards hold the session's best runs in order.

Prints what the session played and exits 1 if anything disagrees."""
import json
import os
import sys

SAVE = "_902114385_quarnel_save.dat"
START_GEMS = 100
DRAW_PRICE = 10
LEVELS = 9
ACHIEVEMENTS = "achievements.json"
BOARDS = "boards.json"
BOARD_SIZE = 20
# (key, what is measured, goal); "share" and the login bonuses are never
# reached by an autoplay session from a fresh save.
GOALS = [
    ("hiscore_100k", "best", 100000), ("hiscore_500k", "best", 500000),
    ("hiscore_1m", "best", 1000000), ("hiscore_3m", "best", 3000000),
    ("hiscore_5m", "best", 5000000),
    ("long_ride_1km", "longest", 1000), ("long_ride_3km", "longest", 3000),
    ("long_ride_5km", "longest", 5000),
    ("total_distance_10km", "total", 10000), ("total_distance_30km", "total", 30000),
    ("ridiz_gem_100", "gems", 100), ("ridiz_gem_300", "gems", 300), ("ridiz_gem_500", "gems", 500),
    ("lot", "draws", 30), ("start_session_time", "ranges", 8), ("fq_play", "streak", 7),
    ("total_session", "seconds", 3600),
    ("share", "never", 1), ("login_bonus_30", "never", 1), ("login_bonus_100", "never", 1),
]


def check_game_service(data_dir, main_s, tobrel, report, runs, agree, problems):
    """Our own service's files against the save and the report."""
    path = os.path.join(data_dir, ACHIEVEMENTS)
    if not os.path.exists(path):
        problems.append("no achievements file")
        return
    unlocked_list = json.load(open(path))["unlocked"]
    unlocked = [u["key"] for u in unlocked_list]
    measured = {
        "best": main_s["best"],
        "longest": max((r["distance"] for r in runs), default=0),
        "total": main_s["total"],
        "gems": main_s["all_gem"],
        "draws": tobrel["totalGachaCount"],
        "ranges": sum(1 for f in tobrel.get("startTimeRange", []) if f),
        "streak": tobrel.get("maxFQPlayingDayCount", 1),
        "seconds": tobrel.get("totalSessionTime", 0),
        "never": 0,
    }
    reached = sorted(k for k, m, goal in GOALS if measured[m] >= goal)
    agree("achievements unlocked", sorted(unlocked), reached)
    agree("achievements unlocked once", len(unlocked), len(set(unlocked)))
    if "achievements_unlocked" in report:
        agree("unlocks in the report", [u["key"] for u in report["achievements_unlocked"]], unlocked)
    times = [u["time"] for u in unlocked_list]
    agree("unlock times in order", times, sorted(times))

    boards = json.load(open(os.path.join(data_dir, BOARDS)))
    # Best first; of equal runs the earlier stays first (a stable sort).
    by_score = sorted(runs, key=lambda r: -r["score"])[:BOARD_SIZE]
    by_distance = sorted(runs, key=lambda r: -r["distance"])[:BOARD_SIZE]
    agree("score board", [(b["score"], b["distance"]) for b in boards["score"]],
          [(r["score"], r["distance"]) for r in by_score])
    agree("distance board", [(b["distance"], b["score"]) for b in boards["distance"]],
          [(r["distance"], r["score"]) for r in by_distance])
    print(f"achievements {len(unlocked)}: {', '.join(unlocked)}")
    if boards["score"]:
        print(f"best on the boards: {boards['score'][0]['score']} points, {boards['distance'][0]['distance']} m")


def main():
    data_dir, report_path = sys.argv[1], sys.argv[2]
    save = json.load(open(f"{data_dir}/{SAVE}"))
    main_s, tobrel = save["main"], save["tobrel"]
    report = json.load(open(report_path))
    runs = [r for r in report["runs"] if r["recorded"]]
    draws = report.get("draws", [])
    pots = report.get("gold_pots", [])
    problems = []

    def agree(what, saved, played):
        status = "ok" if saved == played else "DISAGREE"
        print(f"{what:28} save {saved!s:>10}  report {played!s:>10}  {status}")
        if saved != played:
            problems.append(what)

    big_gems = sum(r["big_gems"] for r in runs)
    gem_prizes = sum(p["prizeValue"] for p in pots if p["broken"] and p["prizeType"] == "gem")
    life_prizes = sum(p["prizeValue"] for p in pots if p["broken"] and p["prizeType"] == "life")
    costumes = sorted(p["prizeValue"] for p in pots if p["broken"] and p["prizeType"] == "costume")

    agree("recorded runs -> stageIndex", tobrel["stageIndex"], (len(runs) % 8) + 1)
    agree("total distance", main_s["total"], sum(r["distance"] for r in runs))
    agree("best score", main_s["best"], max((r["score"] for r in runs), default=0))
    agree("all-time gems", main_s["all_gem"], big_gems)
    agree("gems held", main_s["gem"], START_GEMS + big_gems + gem_prizes - DRAW_PRICE * len(draws))
    agree("draws", tobrel["totalGachaCount"], len(draws))
    if draws:
        agree("draw count of the last draw", draws[-1]["totalDraws"], len(draws))
    # The pots, replayed: every shown pot starts from the damage the last left.
    level, extra, damage = 1, False, 0
    for p in pots:
        if p["level"] != level or p["extra"] != extra or p["savedDamage"] != damage:
            problems.append(f"pot sequence at {p}")
        if p["broken"]:
            damage = 0
            if level + 1 > LEVELS:
                extra = True
            else:
                level += 1
        else:
            damage += p["runDamage"]
    agree("gold level", tobrel["goldModeLevel"], level)
    agree("extra pot", tobrel["isExtraGoldMode"], extra)
    agree("gold damage", tobrel["goldDamage"], damage)
    won = sorted(n for n in (2, 3, 4) if tobrel.get(f"isEnabledCostume{n}", False))
    agree("costumes won", won, costumes)
    agree("new-costume badge", tobrel.get("hasNewCostume", False), bool(costumes))
    spent = sum(1 for r in runs if r["life_spent"])
    repaired = sum(d["livesAdded"] for d in draws)
    agree("lives", main_s["point"], 7 - spent + report.get("lives_refilled", 0) + repaired + life_prizes)
    check_game_service(data_dir, main_s, tobrel, report, runs, agree, problems)
    print(f"runs {len(runs)} (gold {sum(1 for r in runs if r['game_mode'] == 'gold')}), "
          f"lives spent {spent}, refilled {report.get('lives_refilled', 0)}, repaired {repaired}, "
          f"life prizes {life_prizes}, "
          f"pots broken {sum(1 for p in pots if p['broken'])}, gold retries {report.get('gold_retries', 0)}")
    print(f"skills drawn {[d['skill'] for d in draws]}")
    if problems:
        print("disagreements:", ", ".join(problems))
        return 1
    print("save and report agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
