function test_spine()
  % The gateway's own answers: versions, tag dispatch, the three MATLAB errors and the error state.
  check_equal('tag -2 is the gateway version', velmora(int16(-2)), '1.1.0');
  check_equal('tag -1 is the library version text', velmora(int16(-1)), '2.1.1');
  check_ok('a successful call leaves code 0 and an empty stack');
  s = velmora(int16(1));
  check_equal('tag 1 after success is 1-by-0', size(s), [1 0]);
  check_equal('tag 1 fields in order', fieldnames(s)', {'reason', 'desc', 'origin', 'severity', 'severity_str'});

  % Unknown tags just outside the table, with and without an output.
  for tag = [-3 43 int16(32767) int16(-32768)]
    r = velmora(int16(tag));
    check_failed(sprintf('tag %d is unknown', tag), r, {'invalid command tag specified'}, {'unknown command tag'});
    e = stack();
    check_equal(sprintf('tag %d origin', tag), e(end).origin, 'mexFunction');
    check_equal(sprintf('tag %d severity_str', tag), e(end).severity_str, 'Error');
  end
  velmora(int16(43));
  check_equal('unknown tag with no output still sets the code', velmora(int16(0)), -1);

  % The first element of the int16 array is the tag; the others are ignored.
  r = velmora(int16([-2 5]));
  check_equal('only the first element of the tag array counts', r, '1.1.0');

  % The three MATLAB errors, each leaving the previous error state untouched.
  velmora(int16(43));
  cases = {
    {9},              'first mex function argument must be a 16 bits integer';
    {int32(0)},       'first mex function argument must be a 16 bits integer';
    {'x'},            'first mex function argument must be a 16 bits integer';
    {int16([])},      'command tag missing: empty int16 array';
    {},               'no input argument specified';
  };
  for k = 1:rows(cases)
    msg = '';
    try
      velmora(cases{k, 1}{:});
    catch err
      msg = err.message;
    end
    check(sprintf('MATLAB error "%s" (case %d)', cases{k, 2}, k), ~isempty(strfind(msg, cases{k, 2})));
    check_equal(sprintf('error state kept across MATLAB error (case %d)', k), velmora(int16(0)), -1);
    e = stack();
    check_equal(sprintf('stack kept across MATLAB error (case %d)', k), e(end).reason, 'invalid command tag specified');
  end

  % Tags 0 and 1 report without resetting; any other tag resets first.
  velmora(int16(43));
  check_equal('tag 0 twice gives the same code', [velmora(int16(0)) velmora(int16(0))], [-1 -1]);
  check_equal('tag 1 after tag 0 still has the stack', numel(stack()), 1);
  v = velmora(int16(-2));
  check_ok('tag -2 resets the error state');

  % Typed at the prompt (no output), tags 0 and 1 show the state as ans and leave it; tag -2 its text.
  velmora(int16(43));
  velmora(int16(0));
  check_equal('tag 0 without output: the code is ans', ans, -1);
  velmora(int16(1));
  check_equal('tag 1 without output: the stack is ans', {ans.reason}, {'invalid command tag specified'});
  check_equal('tags 0 and 1 without output leave the state', {stack().reason}, {'invalid command tag specified'});
  velmora(int16(-2));
  check_equal('tag -2 without output: the version is ans', ans, '1.1.0');
  check_equal('tag -2 without output: code 0', velmora(int16(0)), 0);

  % A session that used the gateway (and left a device open) ends cleanly, with status 0. The child
  % reads the MEX file's folder and the device from its environment: a path may hold any character.
  setenv('VELMORA_SPINE_MEX_DIR', fileparts(which('velmora')));
  start = 'addpath(getenv(''VELMORA_SPINE_MEX_DIR'')); dev = getenv(''VELMORA_TT_NODB'');';
  code = [start ' velmora(int16(2), dev); v = velmora(int16(5), dev, ''double_scalar'');'];
  [status, out] = system(sprintf('octave-cli --no-history --norc --eval "%s" 2>&1', code));
  check_equal(sprintf('Octave exits with status 0 after using the gateway (%s)', strtrim(out)), status, 0);

  % Clearing the MEX file ends the client library with the devices; it starts again on the next call,
  % round after round, and a session that does so exits with status 0.
  code = [start ' for k = 1:5, velmora(int16(2), dev); ' ...
          'v = velmora(int16(5), dev, ''double_scalar''); assert(isstruct(v)); clear velmora; end'];
  [status, out] = system(sprintf('octave-cli --no-history --norc --eval "%s" 2>&1', code));
  check_equal(sprintf('open, read, clear velmora five times, then exit with status 0 (%s)', strtrim(out)), status, 0);

  % Clearing the MEX file runs the exit hook; the next call initialises again.
  clear velmora
  check_equal('tag -2 after clear', velmora(int16(-2)), '1.1.0');
  check_ok('error state is fresh after clear');
end
