## The benchmark's operations through a MEX file named velmora in GNU Octave, timed call by call with
## tic/toc: the gateway, or the host's floor (bench/floor, the same interface doing only the Tango call
## and the conversion), whichever is first on the path. Each loop is written out: a function handle
## per call would add its own cost to every sample.
##
## octave_client (DEVICE, OUT_DIR, PREFIX, ITERATIONS, WARMUP, OP...)
## Operations: scalar, image, ten, ten_single, write, array_N (DevVarDoubleArray of N elements) and
## image_S (double_image, which the driver has just written S by S). Appends one time per call in
## microseconds a line to OUT_DIR/PREFIX.OP.txt. peak_N is one DevVarDoubleArray round trip of N
## doubles whose memory is measured instead (see peak_of): run it alone in a fresh process.
function octave_client (device, out_dir, prefix, iterations, warmup, varargin)
  ## Names and tags built once: building them in the loop would be timed as well.
  read_tag = int16 (5);
  read_list_tag = int16 (6);
  command_tag = int16 (4);
  write_tag = int16 (7);
  ten = {"double_scalar", "double_scalar_rww", "long_scalar", "long_scalar_rww", "short_scalar", ...
         "short_scalar_ro", "short_scalar_rww", "double_spectrum_ro", "long_spectrum_ro", "short_spectrum_ro"};
  for k = 1:numel (varargin)
    op = varargin{k};
    [n, w] = counts (op, iterations, warmup);
    us = zeros (n, 1);
    if (strcmp (op, "scalar"))
      check (velmora (read_tag, device, "double_scalar"));
      for i = 1:w, r = velmora (read_tag, device, "double_scalar"); endfor
      for i = 1:n, t = tic; r = velmora (read_tag, device, "double_scalar"); us(i) = toc (t); endfor
    elseif (strcmp (op, "image") || strncmp (op, "image_", 6))
      if (strcmp (op, "image")), attr = "double_image_ro"; else, attr = "double_image"; endif
      check (velmora (read_tag, device, attr));
      for i = 1:w, r = velmora (read_tag, device, attr); endfor
      for i = 1:n, t = tic; r = velmora (read_tag, device, attr); us(i) = toc (t); endfor
    elseif (strcmp (op, "ten"))
      check (velmora (read_list_tag, device, ten));
      for i = 1:w, r = velmora (read_list_tag, device, ten); endfor
      for i = 1:n, t = tic; r = velmora (read_list_tag, device, ten); us(i) = toc (t); endfor
    elseif (strcmp (op, "ten_single"))
      for i = 1:w, r = velmora (read_tag, device, ten{1}); endfor
      for i = 1:n
        t = tic;
        r = velmora (read_tag, device, ten{1}); r = velmora (read_tag, device, ten{2});
        r = velmora (read_tag, device, ten{3}); r = velmora (read_tag, device, ten{4});
        r = velmora (read_tag, device, ten{5}); r = velmora (read_tag, device, ten{6});
        r = velmora (read_tag, device, ten{7}); r = velmora (read_tag, device, ten{8});
        r = velmora (read_tag, device, ten{9}); r = velmora (read_tag, device, ten{10});
        us(i) = toc (t);
      endfor
    elseif (strcmp (op, "write"))
      for i = 1:w, velmora (write_tag, device, "double_scalar_w", 1.5); endfor
      for i = 1:n, t = tic; velmora (write_tag, device, "double_scalar_w", 1.5); us(i) = toc (t); endfor
    elseif (strncmp (op, "array_", 6))
      x = rand (1, str2double (op(7:end)));
      if (! isequal (velmora (command_tag, device, "DevVarDoubleArray", x), x))
        error ("octave_client: DevVarDoubleArray did not echo its argument");
      endif
      for i = 1:w, r = velmora (command_tag, device, "DevVarDoubleArray", x); endfor
      for i = 1:n, t = tic; r = velmora (command_tag, device, "DevVarDoubleArray", x); us(i) = toc (t); endfor
    elseif (strncmp (op, "peak_", 5))
      x = rand (1, str2double (op(6:end)));
      velmora (command_tag, device, "DevVarDoubleArray", x(1:10));
      [peak, held] = peak_of (@() velmora (command_tag, device, "DevVarDoubleArray", x), numel (x));
      save_peak (out_dir, prefix, op, peak, held);
      continue;
    else
      error ("octave_client: unknown operation %s", op);
    endif
    save_samples (out_dir, prefix, op, us);
  endfor
endfunction

## Fewer calls for the large arrays, the same rule in every client.
function [n, w] = counts (op, iterations, warmup)
  elements = 0;
  if (strncmp (op, "array_", 6)), elements = str2double (op(7:end)); endif
  if (elements > 65536)
    n = max (20, floor (iterations / 20));
    w = max (3, floor (warmup / 20));
  else
    n = iterations;
    w = warmup;
  endif
endfunction

## The memory one call takes: its high-water mark (VmHWM, reset just before the call) and what is
## still resident once its result is held (VmRSS), both above the resident size before the call, which
## holds the argument. The result must be N elements long.
function [peak, held] = peak_of (call, n)
  base = status_bytes ("VmRSS");
  [fid, msg] = fopen ("/proc/self/clear_refs", "w");
  if (fid < 0)
    error ("octave_client: cannot reset the high-water mark: %s", msg);
  endif
  fputs (fid, "5");
  fclose (fid);
  r = call ();
  peak = status_bytes ("VmHWM") - base;
  held = status_bytes ("VmRSS") - base;
  if (numel (r) != n)
    error ("octave_client: the round trip gave %d elements, not %d", numel (r), n);
  endif
endfunction

function b = status_bytes (key)
  t = regexp (fileread ("/proc/self/status"), [key ":\\s*(\\d+) kB"], "tokens", "once");
  b = 1024 * str2double (t{1});
endfunction

function save_peak (out_dir, prefix, name, peak, held)
  file = fullfile (out_dir, sprintf ("%s.%s.txt", prefix, name));
  [fid, msg] = fopen (file, "a");
  if (fid < 0)
    error ("octave_client: cannot write %s: %s", file, msg);
  endif
  fprintf (fid, "%d %d\n", peak, held);
  fclose (fid);
endfunction

function check (r)
  if (! isstruct (r) || ! isfield (r, "value") || isempty (r(1).value))
    stack = velmora (int16 (1));
    what = "";
    if (isstruct (stack) && numel (stack) > 0), what = sprintf (": %s (%s)", stack(1).reason, stack(1).desc); endif
    error ("octave_client: a reading without value%s", what);
  endif
endfunction

function save_samples (out_dir, prefix, name, us)
  file = fullfile (out_dir, sprintf ("%s.%s.txt", prefix, name));
  [fid, msg] = fopen (file, "a");
  if (fid < 0)
    error ("octave_client: cannot write %s: %s", file, msg);
  endif
  fprintf (fid, "%.3f\n", us * 1e6);
  fclose (fid);
endfunction
