## The same calls through the gateway in GNU Octave, timed call by call with tic/toc, plus the
## host's own costs the gateway cannot avoid: an empty timing step, a call that does no device work
## (velmora(int16(-2)), the MEX version) and Octave's transpose of an image the size of ours.
##
## octave_client (DEVICE, OUT_DIR, PREFIX [, ITERATIONS [, WARMUP]])
## velmora.mex must be on the path. Appends to OUT_DIR/PREFIX.<operation>.txt, one time per call
## in microseconds a line.
function octave_client (device, out_dir, prefix, iterations = 1000, warmup = 100)
  ## Tags built once: building them in the loop would be timed as well.
  version_tag = int16 (-2);
  command_tag = int16 (4);
  read_tag = int16 (5);

  ## A writable scalar comes back as its read and set values: only the image's shape is fixed.
  check_reading (velmora (read_tag, device, "double_scalar"), []);
  check_reading (velmora (read_tag, device, "double_image_ro"), [251 251]);
  answer = velmora (command_tag, device, "DevDouble", 3.5);
  if (! isequal (answer, 3.5))
    fail_with_stack ("DevDouble did not answer 3.5");
  endif

  ## Each loop is written out: a function handle per call would add its own cost to every sample.
  us = zeros (iterations, 1);
  for i = 1:warmup
    r = velmora (read_tag, device, "double_scalar");
  endfor
  for i = 1:iterations
    t = tic; r = velmora (read_tag, device, "double_scalar"); us(i) = toc (t);
  endfor
  save_samples (out_dir, prefix, "read_double_scalar", us);

  for i = 1:warmup
    r = velmora (read_tag, device, "double_image_ro");
  endfor
  for i = 1:iterations
    t = tic; r = velmora (read_tag, device, "double_image_ro"); us(i) = toc (t);
  endfor
  save_samples (out_dir, prefix, "read_double_image_ro", us);

  for i = 1:warmup
    r = velmora (command_tag, device, "DevDouble", 3.5);
  endfor
  for i = 1:iterations
    t = tic; r = velmora (command_tag, device, "DevDouble", 3.5); us(i) = toc (t);
  endfor
  save_samples (out_dir, prefix, "command_DevDouble", us);

  ## The host's floor.
  for i = 1:iterations
    t = tic; us(i) = toc (t);
  endfor
  save_samples (out_dir, prefix, "tictoc", us);

  for i = 1:warmup
    r = velmora (version_tag);
  endfor
  for i = 1:iterations
    t = tic; r = velmora (version_tag); us(i) = toc (t);
  endfor
  save_samples (out_dir, prefix, "version", us);

  x = rand (251, 251);
  for i = 1:warmup
    y = x.';
  endfor
  for i = 1:iterations
    t = tic; y = x.'; us(i) = toc (t);
  endfor
  save_samples (out_dir, prefix, "transpose_251x251", us);
endfunction

function check_reading (r, dims)
  if (! isstruct (r) || ! isfield (r, "value") || ! isa (r.value, "double") || isempty (r.value))
    fail_with_stack ("reading has no double value");
  endif
  if (! isempty (dims) && ! isequal (size (r.value), dims))
    fail_with_stack (sprintf ("reading is not a %dx%d value", dims));
  endif
endfunction

function fail_with_stack (what)
  stack = velmora (int16 (1));
  if (isstruct (stack) && numel (stack) > 0)
    what = sprintf ("%s: %s (%s)", what, stack(1).reason, stack(1).desc);
  endif
  error ("octave_client: %s", what);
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
