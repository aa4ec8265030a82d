<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets one imaging region of the acquisition, named by the request parameter
  "roiId" (the first region of the first acquisition's imaging parameters
  whose id is that text or number): "name" and "objectId" (attributes),
  "transmissivity", "panX", "panY", "zoom", "zPosition" (multipoint
  properties) and "rotation" are single values, inserted where the generator
  writes them; "roiData" rewrites the whole region from the record's "type"
  and "shape" (the file's names) and the points. An unknown region changes
  nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    xmlns:marker="http://www.vordal.org/zem/model/marker"
    xmlns:roi="http://www.vordal.org/zem/model/roi"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    exclude-result-prefixes="external commonimage commonparam marker roi xsi">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>

  <!-- The attribute, leaf, or value of the multipoint properties or of the
       region information that "propertyName" names. -->
  <xsl:variable name="attribute"
      select="substring-before(substring-after('|name=name|objectId=objectId|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="propertyLeaf"
      select="substring-before(substring-after('|panX=xpan|panY=ypan|zoom=zoom|zPosition=zPosition|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="edit"
      select="$count &gt;= 1 and ($attribute != '' or $propertyLeaf != '' or $name = 'transmissivity' or $name = 'rotation' or $name = 'roiData')"/>
  <xsl:variable name="roiId" select="string(external:GetAdditionalInformation_writer('roiId', '0', '0'))"/>
  <xsl:variable name="roi" select="((//commonimage:acquisition)[1]/commonimage:imagingParam/commonparam:region/roi:ROI[@id = $roiId or number(@id) = number($roiId)])[1][$edit]"/>
  <xsl:variable name="order" select="'|regionInfo|coordinateSystem|roiType|property|transmissivity|'"/>

  <!-- A whole region: the file's type and shape names from the record. -->
  <xsl:variable name="type" select="string(external:GetAdditionalInformation_writer('type', '0', '0'))"/>
  <xsl:variable name="shape" select="string(external:GetAdditionalInformation_writer('shape', '0', '0'))"/>
  <!-- Per region type: the region information type, whether it has a
       rotation, and which coordinates the points give. -->
  <xsl:variable name="row"
      select="substring-before(substring-after('|RectangleROI=rectangleRegion,rotation,box|PolygonROI=polygonRegion,rotation,each|EllipseROI=ellipseRegion,rotation,box|LineROI=lineRegion,,line|FreeLineROI=freeLineRegion,rotation,eachOfThree|PointROI=pointRegion,,single|MultiPointROI=pointRegion,,single|CLVGyrandoROI=ellipseRegion,,boxOfTwo|CAVGyrandoROI=ellipseRegion,,boxOfTwo|MappingROI=rectangleRegion,rotation,boxOfTwo|', concat('|', $type, '=')), '|')"/>
  <xsl:variable name="regionType" select="substring-before($row, ',')"/>
  <xsl:variable name="rotated" select="substring-before(substring-after($row, ','), ',') = 'rotation'"/>
  <xsl:variable name="coordinates" select="substring-after(substring-after($row, ','), ',')"/>

  <xsl:template match="roi:ROI">
    <xsl:choose>
      <xsl:when test="count(. | $roi) != count($roi)">
        <xsl:call-template name="copy"/>
      </xsl:when>
      <xsl:when test="$attribute != ''">
        <xsl:call-template name="set-attribute">
          <xsl:with-param name="attribute" select="$attribute"/>
          <xsl:with-param name="text" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$name = 'transmissivity'">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="'transmissivity'"/>
          <xsl:with-param name="order" select="$order"/>
          <xsl:with-param name="new">
            <roi:transmissivity><xsl:value-of select="$value"/></roi:transmissivity>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$propertyLeaf != ''">
        <xsl:variable name="new">
          <xsl:element name="roi:{$propertyLeaf}"><xsl:value-of select="$value"/></xsl:element>
        </xsl:variable>
        <xsl:call-template name="set-nested">
          <xsl:with-param name="container" select="'property'"/>
          <xsl:with-param name="order" select="$order"/>
          <xsl:with-param name="leaf" select="$propertyLeaf"/>
          <xsl:with-param name="leafOrder" select="'|orderFactor|xpan|ypan|zoom|zPosition|'"/>
          <xsl:with-param name="new" select="$new"/>
          <xsl:with-param name="whole">
            <roi:property xsi:type="roi:MultipointProperty"><xsl:copy-of select="$new"/></roi:property>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$name = 'rotation'">
        <!-- A region without region information (the background) has no rotation. -->
        <xsl:call-template name="set-nested">
          <xsl:with-param name="container" select="'regionInfo'"/>
          <xsl:with-param name="order" select="$order"/>
          <xsl:with-param name="leaf" select="'rotation'"/>
          <xsl:with-param name="leafOrder" select="'|shape|rotation|coordinates|'"/>
          <xsl:with-param name="new">
            <marker:rotation><xsl:value-of select="$value"/></marker:rotation>
          </xsl:with-param>
          <xsl:with-param name="whole" select="/.."/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="whole-region"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The region rewritten from the record as the generator writes one; its
       attributes, multipoint properties and transmissivity are kept. -->
  <xsl:template name="whole-region">
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <marker:regionInfo>
        <xsl:if test="$regionType != ''">
          <xsl:attribute name="xsi:type"><xsl:value-of select="concat('marker:', $regionType)"/></xsl:attribute>
        </xsl:if>
        <marker:shape><xsl:value-of select="$shape"/></marker:shape>
        <xsl:if test="$rotated">
          <xsl:variable name="rotation" select="marker:regionInfo/marker:rotation[last()]"/>
          <marker:rotation><xsl:value-of select="concat(string($rotation), substring('0', 1, number(not($rotation))))"/></marker:rotation>
        </xsl:if>
        <xsl:choose>
          <xsl:when test="($coordinates = 'box' and $count &gt; 1) or ($coordinates = 'boxOfTwo' and $count = 2)">
            <xsl:call-template name="bounding-box"/>
          </xsl:when>
          <xsl:when test="$coordinates = 'each' or ($coordinates = 'eachOfThree' and $count &gt; 2)">
            <xsl:call-template name="each-point"/>
          </xsl:when>
          <xsl:when test="$coordinates = 'line' and $count = 2">
            <marker:coordinates x1="{external:GetAdditionalInformation_writer('propertyValue', 'x', '0')}"
                y1="{external:GetAdditionalInformation_writer('propertyValue', 'y', '0')}"
                x2="{external:GetAdditionalInformation_writer('propertyValue', 'x', '1')}"
                y2="{external:GetAdditionalInformation_writer('propertyValue', 'y', '1')}"/>
          </xsl:when>
          <xsl:when test="$coordinates = 'single' and $count = 1">
            <xsl:call-template name="each-point"/>
          </xsl:when>
        </xsl:choose>
      </marker:regionInfo>
      <marker:coordinateSystem>XY</marker:coordinateSystem>
      <roi:roiType><xsl:value-of select="$type"/></roi:roiType>
      <xsl:if test="$type = 'MultiPointROI'">
        <xsl:apply-templates select="roi:property"/>
      </xsl:if>
      <xsl:apply-templates select="roi:transmissivity"/>
    </xsl:copy>
  </xsl:template>

  <!-- One point element per point, from $index on. -->
  <xsl:template name="each-point">
    <xsl:param name="index" select="0"/>
    <xsl:if test="$index &lt; $count">
      <marker:coordinates x="{external:GetAdditionalInformation_writer('propertyValue', 'x', string($index))}"
          y="{external:GetAdditionalInformation_writer('propertyValue', 'y', string($index))}"/>
      <xsl:call-template name="each-point">
        <xsl:with-param name="index" select="$index + 1"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- The coordinate-wise bounding box of the points, its sizes counting
       both end pixels. -->
  <xsl:template name="bounding-box">
    <xsl:variable name="x">
      <xsl:call-template name="coordinate">
        <xsl:with-param name="axis" select="'x'"/>
        <xsl:with-param name="index" select="0"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="y">
      <xsl:call-template name="coordinate">
        <xsl:with-param name="axis" select="'y'"/>
        <xsl:with-param name="index" select="0"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="minX">
      <xsl:call-template name="extreme">
        <xsl:with-param name="axis" select="'x'"/>
        <xsl:with-param name="sign" select="1"/>
        <xsl:with-param name="best" select="number($x)"/>
        <xsl:with-param name="index" select="1"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="maxX">
      <xsl:call-template name="extreme">
        <xsl:with-param name="axis" select="'x'"/>
        <xsl:with-param name="sign" select="-1"/>
        <xsl:with-param name="best" select="number($x)"/>
        <xsl:with-param name="index" select="1"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="minY">
      <xsl:call-template name="extreme">
        <xsl:with-param name="axis" select="'y'"/>
        <xsl:with-param name="sign" select="1"/>
        <xsl:with-param name="best" select="number($y)"/>
        <xsl:with-param name="index" select="1"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="maxY">
      <xsl:call-template name="extreme">
        <xsl:with-param name="axis" select="'y'"/>
        <xsl:with-param name="sign" select="-1"/>
        <xsl:with-param name="best" select="number($y)"/>
        <xsl:with-param name="index" select="1"/>
      </xsl:call-template>
    </xsl:variable>
    <marker:coordinates x="{$minX}" y="{$minY}" width="{$maxX - $minX + 1}" height="{$maxY - $minY + 1}"/>
  </xsl:template>

  <!-- The least coordinate $axis of $best and the points from $index on
       ($sign 1), or the greatest ($sign -1). Each point is read through
       its own template into a variable: the processor does not evaluate a
       call of the extension function reliably in a variable's or a passed
       parameter's expression. -->
  <xsl:template name="extreme">
    <xsl:param name="axis"/>
    <xsl:param name="sign"/>
    <xsl:param name="best"/>
    <xsl:param name="index"/>
    <xsl:choose>
      <xsl:when test="$index &lt; $count">
        <xsl:variable name="text">
          <xsl:call-template name="coordinate">
            <xsl:with-param name="axis" select="$axis"/>
            <xsl:with-param name="index" select="$index"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:variable name="next" select="number($text)"/>
        <xsl:call-template name="extreme">
          <xsl:with-param name="axis" select="$axis"/>
          <xsl:with-param name="sign" select="$sign"/>
          <xsl:with-param name="best" select="$best * number($sign * $best &lt;= $sign * $next) + $next * number($sign * $next &lt; $sign * $best)"/>
          <xsl:with-param name="index" select="$index + 1"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$best"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The coordinate $axis of point $index. -->
  <xsl:template name="coordinate">
    <xsl:param name="axis"/>
    <xsl:param name="index"/>
    <xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue', $axis, string($index))"/>
  </xsl:template>

  <!-- Every node the edit does not touch is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with each node of $existing replaced by $new;
       without one, $new goes before the first child that the generator
       writes after it (local names in $later, as "|a|b|"), else last. -->
  <xsl:template name="set-child">
    <xsl:param name="existing"/>
    <xsl:param name="later"/>
    <xsl:param name="new"/>
    <xsl:variable name="next" select="*[contains($later, concat('|', local-name(), '|'))][1]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="node()">
        <xsl:choose>
          <xsl:when test="count(. | $existing) = count($existing)">
            <xsl:copy-of select="$new"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:if test="not($existing) and count(. | $next) = count($next)">
              <xsl:copy-of select="$new"/>
            </xsl:if>
            <xsl:apply-templates select="."/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not($existing) and not($next)">
        <xsl:copy-of select="$new"/>
      </xsl:if>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with its children named $leaf (local name)
       replaced by $new; without one, $new goes where the generator writes
       it: before the first child that $order ("|a|b|", the builder's order
       of the children) names after $leaf, else last. -->
  <xsl:template name="set-leaf">
    <xsl:param name="leaf"/>
    <xsl:param name="order"/>
    <xsl:param name="new"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="*[local-name() = $leaf]"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $leaf, '|')))"/>
      <xsl:with-param name="new" select="$new"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The context element with the child $leaf of its last child $container
       set to $new (see set-leaf; $order and $leafOrder are the builder's
       orders of the two levels); without a container, $whole (the container
       holding only $new) goes where the generator writes the container. -->
  <xsl:template name="set-nested">
    <xsl:param name="container"/>
    <xsl:param name="order"/>
    <xsl:param name="leaf"/>
    <xsl:param name="leafOrder"/>
    <xsl:param name="new"/>
    <xsl:param name="whole"/>
    <xsl:variable name="existing" select="*[local-name() = $container][last()]"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="$existing"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $container, '|')))"/>
      <xsl:with-param name="new">
        <xsl:for-each select="$existing">
          <xsl:call-template name="set-leaf">
            <xsl:with-param name="leaf" select="$leaf"/>
            <xsl:with-param name="order" select="$leafOrder"/>
            <xsl:with-param name="new" select="$new"/>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:if test="not($existing)">
          <xsl:copy-of select="$whole"/>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- The context element with its attribute $attribute set to $text, in
       its place or after the others. -->
  <xsl:template name="set-attribute">
    <xsl:param name="attribute"/>
    <xsl:param name="text"/>
    <xsl:copy>
      <xsl:for-each select="@*">
        <xsl:choose>
          <xsl:when test="name() = $attribute">
            <xsl:attribute name="{$attribute}"><xsl:value-of select="$text"/></xsl:attribute>
          </xsl:when>
          <xsl:otherwise>
            <xsl:copy/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not(@*[name() = $attribute])">
        <xsl:attribute name="{$attribute}"><xsl:value-of select="$text"/></xsl:attribute>
      </xsl:if>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
