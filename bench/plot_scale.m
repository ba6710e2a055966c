## Plots the benchmark's scale rows: median time per call against the number of elements, one line
## per client, for image reads and for DevVarDoubleArray round trips (log-log) in PNG; and, when
## DEVICES_PNG is given, the time to read one scalar of each of N devices against N.
## plot_scale (CSV, PNG[, DEVICES_PNG]): CSV has the lines "family,client,elements,median_us".
function plot_scale (csv, png, devices_png)
  fid = fopen (csv, "r");
  fgetl (fid);
  rows = textscan (fid, "%s %s %f %f", "Delimiter", ",");
  fclose (fid);
  [family, client, elements, us] = rows{:};
  names = struct ("raw", "raw C++", "raw_malloc", "raw C++, glibc thresholds raised", "pytango", "PyTango",
                  "pytango_typed", "PyTango, DeviceData made once", "octave", "Velmora (tag)",
                  "octave_malloc", "Velmora, glibc thresholds raised", "floor", "host floor",
                  "floor_malloc", "host floor, glibc thresholds raised");
  ## Without a display Octave draws through gnuplot, which writes PNG itself.
  warning ("off", "Octave:gnuplot-graphics");
  warning ("off", "print:nogs");
  graphics_toolkit ("gnuplot");
  f = figure ("visible", "off", "position", [0 0 1000 420]);
  titles = {"image", "read of a side-by-side double image", "southeast"; ...
            "array", "DevVarDoubleArray round trip", "northwest"};
  for p = 1:2
    subplot (1, 2, p);
    draw (family, client, elements, us, titles{p, 1}, names, titles{p, 3});
    xlabel ("elements");
    title (titles{p, 2});
  endfor
  print (f, "-dpngcairo", png);
  close (f);
  if (nargin > 2 && ! isempty (devices_png) && any (strcmp (family, "devices")))
    names = struct ("raw_devices_seq", "raw C++, one after another", "raw_devices_async", "raw C++, asynchronous",
                    "pytango_devices_seq", "PyTango, one after another", "pytango_devices_async", "PyTango, asynchronous",
                    "octave_devices_seq", "Velmora tag 5, one after another",
                    "octave_named_devices", "velmora_read({d1..dN}, attr)", "octave_engine_devices", "engine tag 202");
    f = figure ("visible", "off", "position", [0 0 640 480]);
    draw (family, client, elements, us, "devices", names, "southeast");
    xlabel ("devices N");
    title ("one scalar of each of N devices");
    print (f, "-dpngcairo", devices_png);
    close (f);
  endif
endfunction

function draw (family, client, elements, us, which, names, where)
  hold on;
  shown = {};
  for c = fieldnames (names)'
    pick = strcmp (family, which) & strcmp (client, c{1});
    if (any (pick))
      loglog (elements(pick), us(pick), ".-");
      shown{end+1} = names.(c{1});
    endif
  endfor
  set (gca, "xscale", "log", "yscale", "log");
  ylabel ("median time per call (us)");
  legend (shown, "location", where, "interpreter", "none");
  grid on;
endfunction
