function test_read()
  % Attribute reading through tags 5 (one), 6 (several) and 25 (names), against TangoTest (values
  % set with PyTango first, then read back) and the fixture (fixed images and qualities).
  dev = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  check('VELMORA_TT_NODB and VELMORA_FIX_NODB name the devices', ~isempty(dev) && ~isempty(fix));
  fields = {'name', 'quality', 'quality_str', 'm', 'n', 'time', 'value'};

  % Refused from the cached list, so the device must not see these reads (its black box tells).
  r = velmora(int16(5), dev, 'short_scalar_w');
  check_failed('write-only attribute is not read', r, {'failed to read attribute write only attribute'}, ...
               {['attribute short_scalar_w of ' dev ' is not readable']});
  r = velmora(int16(6), dev, {'short_scalar_ro', 'double_scalar_w'});
  check_failed('write-only attribute in a list', r, {'can''t read write only attribute'}, ...
               {['attribute double_scalar_w of ' dev ' is not readable']});
  velmora(int16(5), dev, 'short_scalar_ro');   % a read the black box must show, so the probe works

  mine = sprintf('PID %d)', getpid());
  p = peer_values(dev, {
    sprintf('mine = [l for l in d.black_box(50) if "%s" in l]', mine)
    'out("seen_ro", sum("(short_scalar_ro)" in l for l in mine))'
    'out("seen_w", sum("read_attribute" in l and ("short_scalar_w" in l or "double_scalar_w" in l) for l in mine))'
    'd.write_attribute("short_scalar_w", 1234)'
    'd.write_attribute("long_scalar", 2000000000)'
    'd.write_attribute("double_scalar", -12345.5)'
    'd.write_attribute("double_image", [[1, 2, 3], [4, 5, 6]])'
    'd.write_attribute("short_image", [[1, 2, 3, 4, 5], [6, 7, 8, 9, 10], [11, 12, 13, 14, 15]])'
    'd.write_attribute("string_scalar", "it''s Velmora")'
    'd.write_attribute("string_spectrum", ["first", "second"])'
    'd.write_attribute("long_spectrum", [5, 6, 7])'
    'out("status", d.read_attribute("Status").value)'
    'out("attributes", d.get_attribute_list())'
  });
  check('the black box shows this process reading short_scalar_ro', p.seen_ro >= 1);
  check_equal('the device never saw the refused reads', p.seen_w, 0);

  % Class and shape by format: scalars 1-by-1, writable scalars 1-by-2, spectra 1-by-dim_x,
  % images dim_y-by-dim_x; a text is a char row, texts of a spectrum or image a cell of them.
  shapes = {
    % attribute              class      size rule
    'short_scalar_ro',       'int16',   'scalar'
    'double_scalar',         'double',  'pair'
    'long_scalar',           'int32',   'pair'
    'short_scalar_rww',      'int16',   'pair'
    'double_scalar_rww',     'double',  'pair'
    'short_spectrum_ro',     'int16',   'spectrum'
    'long_spectrum',         'int32',   'spectrum'
    'double_spectrum_ro',    'double',  'spectrum'
    'short_image_ro',        'int16',   'image'
    'long_image_ro',         'int32',   'image'
    'double_image_ro',       'double',  'image'
    'string_scalar',         'char',    'text'
    'Status',                'char',    'text'
    'string_spectrum_ro',    'cell',    'spectrum'
    'string_image_ro',       'cell',    'image'
  };
  for k = 1:rows(shapes)
    [attr, cls, rule] = shapes{k, :};
    a = velmora(int16(5), dev, attr);
    check_ok([attr ' is read']);
    if ~isstruct(a), continue; end
    check_equal([attr ': fields in order'], fieldnames(a)', fields);
    check_equal([attr ': name'], a.name, attr);
    check_equal([attr ': quality'], {a.quality, a.quality_str}, {0, 'VALID'});
    check_equal([attr ': class'], class(a.value), cls);
    switch rule
      case 'scalar',   want = [1 1]; dims = [0 1];
      case 'pair',     want = [1 2]; dims = [0 1];
      case 'spectrum', want = [1 a.n]; dims = [0 a.n];
      case 'image',    want = [a.m a.n]; dims = [a.m a.n];
      case 'text',     want = [1 numel(a.value)]; dims = [];
    end
    check_equal([attr ': size'], size(a.value), want);
    if ~isempty(dims), check_equal([attr ': m and n'], [a.m a.n], dims); end
  end

  % What PyTango wrote: set values second, images row by row, texts as written.
  a = velmora(int16(5), dev, 'double_scalar');
  check_equal('read-write scalar: set value second', second(a.value), -12345.5);
  a = velmora(int16(5), dev, 'long_scalar');
  check_equal('read-write int32 scalar: set value second', second(a.value), int32(2000000000));
  a = velmora(int16(5), dev, 'short_scalar_rww');
  check_equal('read-with-write scalar: set value of its _w sibling second', second(a.value), int16(1234));
  a = velmora(int16(5), dev, 'double_image');
  check_equal('double image, 2 rows of 3', a.value, [1 2 3; 4 5 6]);
  check_equal('double image: m rows, n columns', [a.m a.n], [2 3]);
  a = velmora(int16(5), dev, 'short_image');
  check_equal('short image, 3 rows of 5', a.value, int16([1 2 3 4 5; 6 7 8 9 10; 11 12 13 14 15]));
  check_equal('short image: m rows, n columns', [a.m a.n], [3 5]);
  a = velmora(int16(5), dev, 'long_spectrum');
  check_equal('read-write spectrum: the values written, 1-by-dim_x', a.value, int32([5 6 7]));
  check_equal('read-write spectrum: m and n', [a.m a.n], [0 3]);
  a = velmora(int16(5), dev, 'string_scalar');
  check_equal('string scalar', a.value, 'it''s Velmora');
  a = velmora(int16(5), dev, 'string_spectrum');
  check_equal('string spectrum: every text written, in a cell row', a.value, {'first', 'second'});
  check_equal('string spectrum: m and n', [a.m a.n], [0 2]);
  a = velmora(int16(5), dev, 'Status');
  check_equal('Status attribute', a.value, p.status);

  % Images are transposed by the gateway itself: each pixel where Octave's own .' of the device's
  % row-major buffer puts it, for every type, on shapes that are not square. A transpose.m of the
  % user's on the path changes nothing.
  q = peer_values(dev, {
    'd.write_attribute("double_image", numpy.arange(7 * 5, dtype=float).reshape(5, 7) * 1.5 - 3)'
    'd.write_attribute("short_image", (numpy.arange(11 * 3) * 97 - 1500).reshape(3, 11))'
    'a = d.read_attribute("long_image_ro")'
    'out("long_flat", [int(x) for x in a.value.flatten()])'
    'out("long_dims", [a.dim_x, a.dim_y])'
  });
  shadow = tempname();
  mkdir(shadow);
  fid = fopen(fullfile(shadow, 'transpose.m'), 'w');
  fprintf(fid, 'function r = transpose(x)\n  r = ''not the image'';\nend\n');
  fclose(fid);
  warning('off', 'Octave:shadowed-function');
  addpath(shadow);
  a = velmora(int16(5), dev, 'double_image');
  check_equal('double image 5 rows of 7 as .'' puts it', a.value, reshape((0:34) * 1.5 - 3, 7, 5).');
  a = velmora(int16(5), dev, 'short_image');
  check_equal('short image 3 rows of 11 as .'' puts it', a.value, int16(reshape((0:32) * 97 - 1500, 11, 3).'));
  % TangoTest's values move: compare when PyTango reads the same buffer twice around ours.
  dims = q.long_dims;
  same = false;
  for attempt = 1:5
    a = velmora(int16(5), dev, 'long_image_ro');
    q2 = peer_values(dev, {'out("long_flat", [int(x) for x in d.read_attribute("long_image_ro").value.flatten()])'});
    if isequal(q2.long_flat, q.long_flat), same = true; break; end
    q = q2;
  end
  check('the int32 image stood still for a read', same);
  if same
    check_equal('int32 image as .'' puts PyTango''s buffer', a.value, ...
                int32(reshape(q.long_flat, dims(1), dims(2)).'));
  end
  a = velmora(int16(5), fix, 'long_image_ro');
  check_equal('fixture int32 image, 2 rows of 3', a.value, int32([1 2 3; 4 5 6]));
  rmpath(shadow);
  delete(fullfile(shadow, 'transpose.m'));
  rmdir(shadow);

  % The fixture's fixed values: images of 3 columns by 2 rows holding 1..6 row by row.
  for c = {{'long_image_ro', @int32}, {'short_image_ro', @int16}, {'double_image_ro', @double}}
    [attr, cls] = c{1}{:};
    a = velmora(int16(5), fix, attr);
    check_equal(['fixture ' attr], a.value, cls([1 2 3; 4 5 6]));
    check_equal(['fixture ' attr ': m and n'], [a.m a.n], [2 3]);
  end
  a = velmora(int16(5), fix, 'string_image_ro');
  check_equal('fixture string image: 2 rows of 3 texts', a.value, {'a', 'b', 'c'; 'd', 'e', 'f'});
  check_equal('fixture string image: m and n', [a.m a.n], [2 3]);
  a = velmora(int16(5), fix, 'long_spectrum_ro');
  check_equal('fixture long spectrum', a.value, int32(1:5));
  check_equal('fixture long spectrum: m and n', [a.m a.n], [0 5]);

  % Qualities, one at a time and in one call (answers in request order).
  qualities = {
    'valid_scalar',   0,  'VALID',   3.5
    'alarm_scalar',   -2, 'ALARM',   1.5
    'invalid_scalar', -1, 'INVALID', []
  };
  many = velmora(int16(6), fix, qualities(:, 1)');
  check_ok('three fixture qualities in one call');
  check_equal('one answer per name, in order', {many.name}, qualities(:, 1)');
  for k = 1:rows(qualities)
    [attr, q, qs, value] = qualities{k, :};
    one = velmora(int16(5), fix, attr);
    check_ok([attr ' is read']);
    for a = {one, many(k)}
      got = a{1};
      check_equal([attr ': quality and value'], {got.quality, got.quality_str, got.value}, {q, qs, value});
    end
  end

  % A reading that failed on the device is a failed call, with the device's own errors as PyTango
  % sees them, then the handler's entry; for tag 6 one such reading fails the whole call. A reading of
  % quality INVALID that carries no error (the fixture's, above) stays a value.
  for attr = {'throw_exception', 'no_value'}
    e = peer_values(dev, {
      'try:'
      sprintf('    d.read_attribute("%s")', attr{1})
      'except tango.DevFailed as ex:'
      '    out("reasons", [x.reason for x in ex.args])'
      '    out("descs", [x.desc for x in ex.args])'
    });
    r = velmora(int16(5), dev, attr{1});
    check_failed([attr{1} ' fails as PyTango''s read does'], r, [e.reasons {'read_attribute failed'}], ...
                 [e.descs {['failed to execute read_attribute on device ' dev]}]);
    r = velmora(int16(6), dev, {'double_scalar', attr{1}});
    check_failed([attr{1} ' in a list fails the call'], r, [e.reasons {'read_attributes failed'}], ...
                 [e.descs(1) {['Failed to read_attributes on device sys/tg_test/1, attribute ' attr{1}], ...
                  ['failed to execute read_attributes on device ' dev]}]);
  end

  % Texts of a spectrum and of an image against PyTango: the part before "::" stays while the rest
  % moves, and at row r, column c of the image it is "[c-1][r-1]".
  t = peer_values(dev, {
    'out("spectrum", [x.split("::")[0] for x in d.read_attribute("string_spectrum_ro").value])'
    'v = d.read_attribute("string_image_ro").value'
    'out("rows", len(v))'
    'out("cols", len(v[0]))'
    'out("corner", [v[0][1].split("::")[0], v[1][0].split("::")[0], v[250][249].split("::")[0]])'
  });
  prefix = @(c) regexprep(c, '::.*', '');
  a = velmora(int16(5), dev, 'string_spectrum_ro');
  check_equal('text spectrum as PyTango reads it', cellfun(prefix, a.value, 'UniformOutput', false), t.spectrum);
  a = velmora(int16(5), dev, 'string_image_ro');
  check_equal('text image: rows by columns as PyTango has them', size(a.value), [t.rows t.cols]);
  check_equal('text image: each text where PyTango has it', ...
              cellfun(prefix, {a.value{1, 2}, a.value{2, 1}, a.value{251, 250}}, 'UniformOutput', false), t.corner);
  check_equal('text image: row 2, column 3', prefix(a.value{2, 3}), '[02][01]');

  % Values of TangoTest move every couple of seconds: compare with PyTango when two reads of ours
  % around the peer's agree, so that all three saw the same values.
  names = {'double_scalar', 'long_image_ro', 'short_scalar_rww'};
  peer_read = {'for n in ("double_scalar", "long_image_ro", "short_scalar_rww"):'
               '    a = d.read_attribute(n)'
               '    out(n, a.value)'
               '    out(n + "_w", a.w_value)'
               '    out(n + "_t", a.time.totime())'};
  same = false;
  for attempt = 1:5
    before = velmora(int16(6), dev, names);
    q = peer_values(dev, peer_read);
    after = velmora(int16(6), dev, names);
    if attempt == 1
      dt = abs(after(1).time - (q.double_scalar_t / 86400 + 719529)) * 86400;
      check(sprintf('time stamp within a second of PyTango''s (%.3f s)', dt), dt < 1);
    end
    if isequal({before.value}, {after.value}), same = true; break; end
  end
  check('two reads agreed within five attempts', same);
  if same
    check_equal('double_scalar as PyTango reads it', after(1).value, [q.double_scalar q.double_scalar_w]);
    check_equal('long_image_ro as PyTango reads it', after(2).value, int32(q.long_image_ro));
    check_equal('short_scalar_rww as PyTango reads it', after(3).value, ...
                int16([q.short_scalar_rww q.short_scalar_rww_w]));
  end

  % Types without a MATLAB mapping: read by the device, refused by the conversion.
  for attr = {'float_scalar', 'boolean_scalar', 'ushort_scalar', 'ulong_scalar', 'long64_scalar', ...
              'uchar_scalar', 'State', 'boolean_spectrum_ro'}
    r = velmora(int16(5), dev, attr{1});
    check_failed([attr{1} ' has an unsupported type'], r, ...
                 {'unexpected TANGO data type', ['could not read attribute ' attr{1} ' on ' dev]}, ...
                 {'unsupported attribute data type', 'failed to extract value from device answer'});
  end
  r = velmora(int16(6), dev, {'double_scalar', 'float_scalar'});
  check_failed('an unsupported type in a list fails the whole call', r, ...
               {'unexpected TANGO data type', ['could not read attribute float_scalar on ' dev]}, ...
               {'unsupported attribute data type', 'failed to extract value from device answer'});

  % Refusals of names and lists.
  bad = strrep(dev, 'sys/tg_test/1', 'sys/tg_test/none');
  list_refused = {'invalid argument specified', 'invalid argin specified'};
  list_descs = {'1-by-n cell array expected', 'invalid attribute list specified (wrong type or dims)'};
  refusals = {
    % tag  device  attribute(s)                        reasons                      descriptions
    5,     dev,    'Double_Scalar',                    {'API_AttrNotFound'},        {['Double_Scalar is not a valid ' dev ' attribute']}
    5,     dev,    'no_such_attribute',                {'API_AttrNotFound'},        {['no_such_attribute is not a valid ' dev ' attribute']}
    5,     bad,    'double_scalar',                    {'*', ['failed to read attribute double_scalar on ' bad]}, {'could not obtain a valid device reference'}
    6,     dev,    {'double_scalar'; 'short_scalar'},  list_refused,                list_descs
    6,     dev,    'double_scalar',                    list_refused,                list_descs
    6,     dev,    {'double_scalar', 3},               {'internal error'},          {'unexpected cell content (string expected)'}
    6,     dev,    {'double_scalar', 'no_such'},       {'API_AttrNotFound'},        {['no_such is not a valid ' dev ' attribute']}
    6,     dev,    {'Double_Scalar'},                  {'API_AttrNotFound'},        {['Double_Scalar is not a valid ' dev ' attribute']}
    6,     bad,    {'double_scalar'},                  {'*', ['failed to read attributes on ' bad]}, {'could not obtain a valid device reference'}
  };
  for k = 1:rows(refusals)
    [tag, device, arg, reasons, descs] = refusals{k, :};
    r = velmora(int16(tag), device, arg);
    check_failed(sprintf('tag %d refuses case %d', tag, k), r, reasons, descs);
  end

  % The empty list reads nothing and still gives the seven fields.
  none = velmora(int16(6), dev, cell(1, 0));
  check_ok('empty name list');
  check_equal('empty name list gives 1-by-0', size(none), [1 0]);
  check_equal('empty name list: fields in order', fieldnames(none)', fields);

  % Without an output (typed at the prompt) the result is ans.
  velmora(int16(5), dev, 'double_scalar');
  given = ans;
  check_ok('tag 5 with no output');
  check_equal('tag 5 with no output: the reading is ans', given.name, 'double_scalar');
  velmora(int16(6), dev, {'double_scalar'});
  given = ans;
  check_equal('tag 6 with no output: the readings are ans', {given.name}, {'double_scalar'});
  velmora(int16(25), dev);
  given = ans;
  check_ok('tag 25 with no output');
  check('tag 25 with no output: the names are ans', iscell(given));
  velmora(int16(5), dev, 'no_such_attribute');
  check_equal('a failure with no output: -1 is ans', ans, -1);

  % Tag 25 asks the device.
  check_equal('attribute list as PyTango has it', velmora(int16(25), dev), p.attributes);
  check_ok('attribute list succeeds');
  r = velmora(int16(25), bad);
  check_failed('attribute list of a device that cannot be opened', r, ...
               {'*', ['failed to get attribute list on ' bad]}, {'could not obtain a valid device reference'});
end

function v = second(row)
  % The set value of a writable scalar's reading, or [] when the reading has none.
  if numel(row) >= 2, v = row(2); else, v = []; end
end
