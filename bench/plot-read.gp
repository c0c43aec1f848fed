# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# The rate ratios of the read benchmark: gnuplot -e "data='…tsv'; output='…png'" plot-read.gp
set terminal pngcairo size 1100,560 font "Liberation Sans,12"
set output output
set datafile separator "\t"

set title "Reading 1 GiB from the page cache in 6144-byte records: rate against a bare read(2) loop"
set ylabel "rate / the rate of the loop run beside it"
set yrange [0.4:1.5]
set ytics 0.1
set grid ytics lc rgb "#dddddd"
set xrange [-0.6:4.6]
set key top right horizontal maxcols 2 box opaque
set style fill solid 0.55 border -1
set boxwidth 0.55

plot data index 0 using 0:2:xtic(1) with boxes lc rgb "#4a7ebb" title "median over the rounds", \
     '' index 0 using 0:2:3:4 with yerrorbars lc rgb "black" pt 7 ps 0.5 title "range over the rounds", \
     '' index 1 using ($1 + 0.36):2 with points pt 7 ps 0.6 lc rgb "#c0504d" title "one round", \
     '' index 0 using 0:(0.46):(sprintf("%.3f\n%s MiB/s", $2, strcol(5))) with labels notitle, \
     0.97 with lines dt 2 lw 2 lc rgb "#2a7f2a" title "the run's target: 0.97 of the loop"
