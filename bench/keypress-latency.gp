# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Key-press latency against the size of the left text, from window_bench --data.
#
# usage: gnuplot -e "data='keypress-latency.tsv'; output='keypress-latency.png'" keypress-latency.gp
#
# Columns of the data: units, size label, then the latency (ms) of the conversion off, the app
# and the whole-text path with the caret in the middle of the text, then the same three with
# the caret at its end.
if (!exists("data")) data = 'keypress-latency.tsv'
if (!exists("output")) output = 'keypress-latency.png'

set terminal pngcairo size 900,600 font "DejaVu Sans,11"
set output output
set datafile separator "\t"
set title "Key-press latency in the window: key sent until both panes show it on screen"
set xlabel "Prose in the left pane"
set ylabel "Median latency (ms)"
set logscale xy
set grid xtics ytics mytics
set key top left box opaque
set xrange [700:1500000]
set format y "%g"

set style line 1 lc rgb "#4c72b0" lw 2 pt 7
set style line 2 lc rgb "#dd8452" lw 2 pt 5
set style line 3 lc rgb "#c44e52" lw 2 pt 9

plot data using 1:5:xtic(2) with linespoints ls 3 title "whole text set on every key, caret in the middle", \
     data using 1:8 with linespoints ls 3 dt 2 title "whole text set on every key, caret at the end", \
     data using 1:4 with linespoints ls 2 title "app, caret in the middle", \
     data using 1:7 with linespoints ls 2 dt 2 title "app, caret at the end", \
     data using 1:3 with linespoints ls 1 title "conversion off (the toolkit alone), caret in the middle", \
     data using 1:6 with linespoints ls 1 dt 2 title "conversion off (the toolkit alone), caret at the end"
