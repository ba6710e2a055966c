## Plots the benchmark's scale rows: median time per call against the number of elements, one line
## per client, for image reads and for DevVarDoubleArray round trips (log-log).
## plot_scale (CSV, PNG): CSV has the lines "family,client,elements,median_us".
function plot_scale (csv, png)
  fid = fopen (csv, "r");
  fgetl (fid);
  rows = textscan (fid, "%s %s %f %f", "Delimiter", ",");
  fclose (fid);
  [family, client, elements, us] = rows{:};
  names = struct ("raw", "raw C++", "pytango", "PyTango", "octave", "Velmora", "floor", "host floor", ...
                  "octave_malloc", "Velmora, glibc thresholds raised");
  ## Without a display Octave draws through gnuplot, which writes PNG itself.
  warning ("off", "Octave:gnuplot-graphics");
  warning ("off", "print:nogs");
  graphics_toolkit ("gnuplot");
  f = figure ("visible", "off", "position", [0 0 1000 420]);
  titles = {"image", "read of a side-by-side double image"; "array", "DevVarDoubleArray round trip"};
  for p = 1:2
    subplot (1, 2, p);
    hold on;
    shown = {};
    for c = fieldnames (names)'
      pick = strcmp (family, titles{p, 1}) & strcmp (client, c{1});
      if (any (pick))
        loglog (elements(pick), us(pick), ".-");
        shown{end+1} = names.(c{1});
      endif
    endfor
    set (gca, "xscale", "log", "yscale", "log");
    xlabel ("elements");
    ylabel ("median time per call (us)");
    title (titles{p, 2});
    legend (shown, "location", "northwest");
    grid on;
  endfor
  print (f, "-dpngcairo", png);
  close (f);
endfunction
