#!/usr/bin/env python3
"""Removes from kernel/core/QmWaitingServices.def the rows that the service
check (test_kernel_services) reports as registered already. Run after merging
branches that each registered some entries:
    python3 scripts/prune-waiting-services.py build/test/bin/test_kernel_services
"""
import re
import subprocess
import sys

program = sys.argv[1] if len(sys.argv) > 1 else "build/test/bin/test_kernel_services"
out = subprocess.run([program], capture_output=True, text=True).stdout
done = set(re.findall(r"^(\w+)\.(\w+) is registered now", out, flags=re.M))
path = "kernel/core/QmWaitingServices.def"
text = open(path).read()
# A row may span two lines (the subsystem text on the second).
row = re.compile(r"QM_WAITING_SERVICE\((\w+), (\w+),\s*\n?\s*\"[^\"]*\"\)\n")
kept = row.sub(lambda m: "" if (m.group(1), m.group(2)) in done else m.group(0), text)
open(path, "w").write(kept)
print(f"removed {len(done)} rows")
