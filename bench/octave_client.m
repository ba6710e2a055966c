## The benchmark's operations in GNU Octave, timed call by call with tic/toc: the tag protocol of the
## MEX file named velmora first on the path (the gateway, or the host's floor of bench/floor: the same
## interface doing only the Tango call and the conversion), the named functions (mfiles), and the
## engine they call, called directly (its private folder is on the path for that). Each loop is
## written out: a function handle per call would add its own cost to every sample.
##
## octave_client (PREFIX, OUT_DIR, DEVICE, FIXTURE, SCALE_FILE)
## A long-lived client of the driver (bench/driver.py), as bench/raw_client.cpp is: "OP N W" lines on
## standard input, "ok" or "error TEXT" on standard output; times in microseconds to
## OUT_DIR/PREFIX.OP.txt, the minor page faults of the timed calls to PREFIX.OP.faults.txt.
## FIXTURE is the fixture's device in the database (its events), SCALE_FILE a file of device names
## one a line, "-" for none.
## Operations of the tag protocol: empty (tic and toc alone), scalar, image, image_S (double_image,
## which the driver has just written S by S), ten, ten_single, write, command (DevDouble), array_N
## (DevVarDoubleArray of N elements), strings_N (DevVarStringArray of N texts), devices_seq_N (one
## read after another of N devices); of the named functions named_OP and of the engine engine_OP for
## OP scalar, image, ten, write, command, strings_N, events_flow_N, events_drain_Q, devices_N;
## wrapped_scalar is the engine's read through an M-function that makes only that call.
## peak_N is one DevVarDoubleArray round trip of N doubles whose memory is measured instead (see
## peak_of): run it alone in a fresh process.
function octave_client (prefix, out_dir, device, fixture, scale_file)
  here = struct ("prefix", prefix, "out_dir", out_dir, "device", device, "fixture", fixture,
                 "scale_file", scale_file, "devices", {{}});
  while (true)
    line = read_line ();
    if (! ischar (line))
      break;
    endif
    words = strsplit (strtrim (line), " ");
    if (numel (words) != 3)
      printf ("error not an \"OP N W\" line: %s\n", line);
      fflush (stdout);
      continue;
    endif
    try
      here = run_op (here, words{1}, str2double (words{2}), str2double (words{3}));
      printf ("ok\n");
    catch err
      printf ("error %s\n", strrep (err.message, "\n", " "));
    end_try_catch
    fflush (stdout);
  endwhile
endfunction

## A line of standard input, -1 at its end. Byte by byte: fgetl on a pipe waits for more than a line.
function line = read_line ()
  line = "";
  while (true)
    c = fread (stdin, 1, "char=>char");
    if (isempty (c))
      if (isempty (line)), line = -1; endif
      return;
    elseif (c == 10)
      return;
    endif
    line(end+1) = c;
  endwhile
endfunction

function here = run_op (here, op, n, w)
  ## Names and tags built once: building them in the loop would be timed as well.
  device = here.device;
  read_tag = int16 (5);
  read_list_tag = int16 (6);
  command_tag = int16 (4);
  write_tag = int16 (7);
  read_engine = int16 (200);
  read_list_engine = int16 (201);
  read_devices_engine = int16 (202);
  write_engine = int16 (203);
  command_engine = int16 (205);
  ten = {"double_scalar", "double_scalar_rww", "long_scalar", "long_scalar_rww", "short_scalar", ...
         "short_scalar_ro", "short_scalar_rww", "double_spectrum_ro", "long_spectrum_ro", "short_spectrum_ro"};
  ## OP is a name, then a size for some: image_251 is double_image (written 251 by 251).
  tail = regexp (op, "^(.*)_(\\d+)$", "tokens", "once");
  if (isempty (tail))
    base = op;
    size_of = 0;
  else
    base = tail{1};
    size_of = str2double (tail{2});
  endif
  us = zeros (n, 1);
  faults = [];   # set by the operations that count their page faults themselves
  calls = n;     # what the page faults are per: a call, or an event
  switch (base)
    case "empty"
      for i = 1:w, t = tic; us(i) = toc (t); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; us(i) = toc (t); endfor
    case "scalar"
      check (velmora (read_tag, device, "double_scalar"));
      for i = 1:w, r = velmora (read_tag, device, "double_scalar"); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora (read_tag, device, "double_scalar"); us(i) = toc (t); endfor
    case "named_scalar"
      for i = 1:w, r = velmora_read (device, "double_scalar"); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora_read (device, "double_scalar"); us(i) = toc (t); endfor
    case "wrapped_scalar"
      ## What any M-file between the user and the engine costs: bench/engine_read.m makes only the call.
      for i = 1:w, r = engine_read (device, "double_scalar"); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = engine_read (device, "double_scalar"); us(i) = toc (t); endfor
    case "engine_scalar"
      for i = 1:w, r = velmora_engine (read_engine, device, "double_scalar"); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora_engine (read_engine, device, "double_scalar"); us(i) = toc (t); endfor
    case "image"
      if (size_of == 0), attr = "double_image_ro"; else, attr = "double_image"; endif
      check (velmora (read_tag, device, attr));
      for i = 1:w, r = velmora (read_tag, device, attr); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora (read_tag, device, attr); us(i) = toc (t); endfor
    case "named_image"
      if (! isequal (size (velmora_read (device, "double_image_ro")), [251 251]))
        error ("octave_client: double_image_ro is not 251 by 251");
      endif
      for i = 1:w, r = velmora_read (device, "double_image_ro"); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora_read (device, "double_image_ro"); us(i) = toc (t); endfor
    case "engine_image"
      for i = 1:w, r = velmora_engine (read_engine, device, "double_image_ro"); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora_engine (read_engine, device, "double_image_ro"); us(i) = toc (t); endfor
    case "ten"
      check (velmora (read_list_tag, device, ten));
      for i = 1:w, r = velmora (read_list_tag, device, ten); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora (read_list_tag, device, ten); us(i) = toc (t); endfor
    case "named_ten"
      check_items (velmora_read (device, ten));
      for i = 1:w, r = velmora_read (device, ten); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora_read (device, ten); us(i) = toc (t); endfor
    case "engine_ten"
      for i = 1:w, r = velmora_engine (read_list_engine, device, ten); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora_engine (read_list_engine, device, ten); us(i) = toc (t); endfor
    case "ten_single"
      for i = 1:w, r = velmora (read_tag, device, ten{1}); endfor
      f0 = getrusage ().minflt;
      for i = 1:n
        t = tic;
        r = velmora (read_tag, device, ten{1}); r = velmora (read_tag, device, ten{2});
        r = velmora (read_tag, device, ten{3}); r = velmora (read_tag, device, ten{4});
        r = velmora (read_tag, device, ten{5}); r = velmora (read_tag, device, ten{6});
        r = velmora (read_tag, device, ten{7}); r = velmora (read_tag, device, ten{8});
        r = velmora (read_tag, device, ten{9}); r = velmora (read_tag, device, ten{10});
        us(i) = toc (t);
      endfor
    case "write"
      for i = 1:w, velmora (write_tag, device, "double_scalar_w", 1.5); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; velmora (write_tag, device, "double_scalar_w", 1.5); us(i) = toc (t); endfor
    case "named_write"
      for i = 1:w, velmora_write (device, "double_scalar_w", 1.5); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; velmora_write (device, "double_scalar_w", 1.5); us(i) = toc (t); endfor
    case "engine_write"
      for i = 1:w, velmora_engine (write_engine, device, "double_scalar_w", 1.5); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; velmora_engine (write_engine, device, "double_scalar_w", 1.5); us(i) = toc (t); endfor
    case "command"
      if (velmora (command_tag, device, "DevDouble", 1.5) != 1.5)
        error ("octave_client: DevDouble did not echo its argument");
      endif
      for i = 1:w, r = velmora (command_tag, device, "DevDouble", 1.5); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora (command_tag, device, "DevDouble", 1.5); us(i) = toc (t); endfor
    case "named_command"
      for i = 1:w, r = velmora_command (device, "DevDouble", 1.5); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora_command (device, "DevDouble", 1.5); us(i) = toc (t); endfor
    case "engine_command"
      for i = 1:w, r = velmora_engine (command_engine, device, "DevDouble", 1.5); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora_engine (command_engine, device, "DevDouble", 1.5); us(i) = toc (t); endfor
    case "array"
      x = rand (1, size_of);
      if (! isequal (velmora (command_tag, device, "DevVarDoubleArray", x), x))
        error ("octave_client: DevVarDoubleArray did not echo its argument");
      endif
      for i = 1:w, r = velmora (command_tag, device, "DevVarDoubleArray", x); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora (command_tag, device, "DevVarDoubleArray", x); us(i) = toc (t); endfor
    case "strings"
      texts = texts_of (size_of);
      if (! isequal (velmora (command_tag, device, "DevVarStringArray", texts), texts))
        error ("octave_client: DevVarStringArray did not echo its argument");
      endif
      for i = 1:w, r = velmora (command_tag, device, "DevVarStringArray", texts); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora (command_tag, device, "DevVarStringArray", texts); us(i) = toc (t); endfor
    case "named_strings"
      texts = texts_of (size_of);
      if (! isequal (velmora_command (device, "DevVarStringArray", texts), texts))
        error ("octave_client: DevVarStringArray did not echo its argument");
      endif
      for i = 1:w, r = velmora_command (device, "DevVarStringArray", texts); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora_command (device, "DevVarStringArray", texts); us(i) = toc (t); endfor
    case "engine_strings"
      texts = texts_of (size_of);
      for i = 1:w, r = velmora_engine (command_engine, device, "DevVarStringArray", texts); endfor
      f0 = getrusage ().minflt;
      for i = 1:n, t = tic; r = velmora_engine (command_engine, device, "DevVarStringArray", texts); us(i) = toc (t); endfor
    case "peak"
      x = rand (1, size_of);
      velmora (command_tag, device, "DevVarDoubleArray", x(1:10));
      [peak, held] = peak_of (@() velmora (command_tag, device, "DevVarDoubleArray", x), numel (x));
      append_text (fullfile (here.out_dir, sprintf ("%s.%s.txt", here.prefix, op)), sprintf ("%d %d\n", peak, held));
      return;
    case {"named_events_flow", "engine_events_flow"}
      [us, faults] = events_flow (here, op, size_of, n, w);
      calls = n * size_of;
    case {"named_events_drain", "engine_events_drain"}
      [us, faults] = events_drain (here, op, size_of, n, w);
      calls = n * size_of;
    case {"devices_seq", "named_devices", "engine_devices"}
      if (isempty (here.devices))
        if (strcmp (here.scale_file, "-"))
          error ("octave_client: no scale file given");
        endif
        here.devices = strsplit (strtrim (fileread (here.scale_file)), "\n");
      endif
      if (numel (here.devices) < size_of)
        error ("octave_client: fewer devices than asked for in %s", here.scale_file);
      endif
      devices = here.devices(1:size_of);
      ## One read after another through the tag protocol; the named function and the engine send
      ## every request before waiting for a reply.
      if (strcmp (base, "devices_seq"))
        for j = 1:size_of, check (velmora (read_tag, devices{j}, "short_scalar_ro")); endfor
        for i = 1:w, for j = 1:size_of, r = velmora (read_tag, devices{j}, "short_scalar_ro"); endfor, endfor
        f0 = getrusage ().minflt;
        for i = 1:n
          t = tic;
          for j = 1:size_of, r = velmora (read_tag, devices{j}, "short_scalar_ro"); endfor
          us(i) = toc (t);
        endfor
      elseif (strcmp (base, "named_devices"))
        check_items (velmora_read (devices, "short_scalar_ro"));
        for i = 1:w, r = velmora_read (devices, "short_scalar_ro"); endfor
        f0 = getrusage ().minflt;
        for i = 1:n, t = tic; r = velmora_read (devices, "short_scalar_ro"); us(i) = toc (t); endfor
      else
        for i = 1:w, r = velmora_engine (read_devices_engine, devices, "short_scalar_ro"); endfor
        f0 = getrusage ().minflt;
        for i = 1:n, t = tic; r = velmora_engine (read_devices_engine, devices, "short_scalar_ro"); us(i) = toc (t); endfor
      endif
    otherwise
      error ("octave_client: unknown operation %s", op);
  endswitch
  if (isempty (faults))
    faults = getrusage ().minflt - f0;
  endif
  save_faults (here, op, faults, calls);
  save_samples (here, op, us);
endfunction

function texts = texts_of (n)
  texts = arrayfun (@(k) sprintf ("text %d", k), 1:n, "uniformoutput", false);
endfunction

## PushCount(COUNT) on the fixture, then its change events of `pushed` waited for and taken as they
## come until the last is in hand: per event, the time (us) and the processor time of the process
## (every thread: the library's event thread receives them), the latter in PREFIX.OP.cpu.txt.
function [us, faults] = events_flow (here, op, count, n, w)
  named = strncmp (op, "named_", 6);
  fixture = here.fixture;
  pushes = int32 (count);
  id = subscribe (named, fixture, 2 * count);
  unwind_protect
    us = zeros (n, 1);
    cpu = zeros (n, 1);
    faults = 0;
    for i = 1:w+n
      f0 = getrusage ();
      t = tic;
      got = 0;
      if (named)
        velmora_command (fixture, "PushCount", pushes);
        while (got < count)
          [e, lost] = velmora_wait (id, 10);
          if (isempty (e) || lost != 0), error ("octave_client: events lost or late"); endif
          got += numel (e);
        endwhile
      else
        velmora_engine (int16 (205), fixture, "PushCount", pushes);
        while (got < count)
          [e, lost] = velmora_engine (int16 (213), id, 10);
          if (isempty (e) || lost != 0), error ("octave_client: events lost or late"); endif
          got += numel (e);
        endwhile
      endif
      s = toc (t);
      f1 = getrusage ();
      if (got != count || e(end).value != count || ! isempty (e(end).error))
        error ("octave_client: events lost or out of order: %d events, the last %s (%s)", got,
               mat2str (e(end).value), e(end).error);
      endif
      if (i > w)
        us(i-w) = s / count;
        cpu(i-w) = (seconds_of (f1) - seconds_of (f0)) / count;
        faults += f1.minflt - f0.minflt;
      endif
    endfor
  unwind_protect_cleanup
    velmora_unsubscribe (id);
  end_unwind_protect
  save_samples (here, [op ".cpu"], cpu);
endfunction

## A queue holding COUNT events taken in one call: the time per event. Nothing tells how many events
## a queue of ours holds without taking them: each burst is given time to arrive, and a take that
## finds fewer is not counted (the burst is then given twice the time).
function [us, faults] = events_drain (here, op, count, n, w)
  named = strncmp (op, "named_", 6);
  fixture = here.fixture;
  id = subscribe (named, fixture, count);
  unwind_protect
    us = zeros (n, 1);
    faults = 0;
    settle = 0.05;
    i = 0;
    tries = 0;
    while (i < w + n)
      tries += 1;
      if (tries > 4 * (w + n)), error ("octave_client: the fixture's events did not arrive"); endif
      velmora_engine (int16 (205), fixture, "PushCount", int32 (count));
      pause (settle);
      f = getrusage ().minflt;
      if (named)
        t = tic; [e, lost] = velmora_events (id); s = toc (t);
      else
        t = tic; [e, lost] = velmora_engine (int16 (212), id); s = toc (t);
      endif
      f = getrusage ().minflt - f;
      if (numel (e) < count)
        settle *= 2;
        pause (settle);
        velmora_engine (int16 (212), id);
        continue;
      endif
      if (numel (e) != count || e(end).value != count || lost != 0)
        error ("octave_client: events lost or out of order");
      endif
      i += 1;
      if (i > w)
        us(i-w) = s / count;
        faults += f;
      endif
    endwhile
  unwind_protect_cleanup
    velmora_unsubscribe (id);
  end_unwind_protect
endfunction

## A change subscription to the fixture's `pushed` whose first event (the library reads the
## attribute when subscribing) is taken already: it is not part of a burst.
function id = subscribe (named, fixture, queue)
  if (named)
    id = velmora_subscribe (fixture, "pushed", "change", queue);
    e = velmora_wait (id, 10);
  else
    id = velmora_engine (int16 (211), fixture, "pushed", "change", queue);
    e = velmora_engine (int16 (213), id, 10);
  endif
  if (isempty (e))
    error ("octave_client: no first event of the subscription");
  endif
  ## That event is read, not sent: the channel the pushed ones come through may not be joined yet
  ## (what is pushed before is lost). One pushed event that arrives says it is; a late copy of the
  ## first value (a process's first subscription may be given it twice) goes with it.
  for tries = 0:50
    velmora_engine (int16 (205), fixture, "PushCount", int32 (1));
    pause (0.05);
    if (! isempty (velmora_engine (int16 (212), id)))
      pause (0.05);
      velmora_engine (int16 (212), id);
      return;
    endif
  endfor
  error ("octave_client: no pushed event arrives");
endfunction

function s = seconds_of (u)
  s = u.utime.sec + u.utime.usec * 1e-6 + u.stime.sec + u.stime.usec * 1e-6;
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

function check (r)
  if (! isstruct (r) || ! isfield (r, "value") || isempty (r(1).value))
    stack = velmora (int16 (1));
    what = "";
    if (isstruct (stack) && numel (stack) > 0), what = sprintf (": %s (%s)", stack(1).reason, stack(1).desc); endif
    error ("octave_client: a reading without value%s", what);
  endif
endfunction

function check_items (r)
  failed = find (! cellfun ("isempty", {r.error}), 1);
  if (! isempty (failed))
    error ("octave_client: %s", r(failed).error);
  endif
endfunction

function append_text (file, text)
  [fid, msg] = fopen (file, "a");
  if (fid < 0)
    error ("octave_client: cannot write %s: %s", file, msg);
  endif
  fputs (fid, text);
  fclose (fid);
endfunction

function save_samples (here, name, us)
  append_text (fullfile (here.out_dir, sprintf ("%s.%s.txt", here.prefix, name)), sprintf ("%.3f\n", us * 1e6));
endfunction

function save_faults (here, op, faults, calls)
  append_text (fullfile (here.out_dir, sprintf ("%s.%s.faults.txt", here.prefix, op)), sprintf ("%d %d\n", faults, calls));
endfunction
