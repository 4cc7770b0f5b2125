#!/usr/bin/env python3
"""Checks that a headless --autoplay session's save file agrees with its
--report, for a session played from a fresh save (no login bonus, no video
gems). Usage: check_session.py DATA_DIR REPORT.json

Prints what the session played and exits 1 on the first disagreement."""
import json
import sys

SAVE = "_902114385_quarnel_save.dat"
START_GEMS = 100
DRAW_PRICE = 10
LEVELS = 9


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
