# Two builds' figures side by side: reads lines "BUILD<TAB>WORKLOAD<TAB>PATH<TAB>VALUE",
# several per key from runs by turns, and prints for each workload and path
# the figure of build a and of build b (the median of their runs, or with
# pick=best the lowest) and b over a. Called with awk -F '\t' -f side-by-side.awk
# -v a=BUILD -v b=BUILD -v alabel=TEXT -v blabel=TEXT -v what=TEXT -v unit=TEXT -v format=%8.3f [-v pick=best].
{ key = $2 "\t" $3; t[$1, key, ++n[$1, key]] = $4; if (!(key in seen)) { seen[key] = 1; order[++keys] = key } }
function figure(build, key,    i, j, m, v, tmp) {
    m = n[build, key]
    for (i = 1; i <= m; i++) v[i] = t[build, key, i]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[j] < v[i]) { tmp = v[i]; v[i] = v[j]; v[j] = tmp }
    return pick == "best" ? v[1] : v[int((m + 1) / 2)]
}
END {
    for (k = 1; k <= keys; k++) {
        split(order[k], part, "\t")
        if (part[1] != workload) { workload = part[1]; print "== " workload }
        x = figure(a, order[k]); y = figure(b, order[k])
        printf "  %-15s %s: %s " format " %s, %s " format " %s, x%.2f\n", part[2], what, alabel, x, unit, blabel, y, unit, y / x
    }
}
